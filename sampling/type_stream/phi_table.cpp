/*
 * Defines kPhiTable, entries 0 through kPhiTableLast, from phi_table.inc's rows.
 */
#include "fast_type_kernels.h"

namespace sampling {

const PhiTableEntry kPhiTable[kPhiTableLast + 1] = {
#include "phi_table.inc"
};

}  // namespace sampling
