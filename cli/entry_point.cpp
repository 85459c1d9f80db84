// samplegen's entry point: the arguments as the program's text (UTF-8 on Windows).
#include "cli/samplegen_main.h"

#ifdef _WIN32

#include "sampling/platform/windows_text.h"

// wmain: the arguments in UTF-16, whatever the ANSI code page can hold.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(sampling::Utf8FromWide(argv[i]));
  return SamplegenMain(args);
}

#else

int main(int argc, char** argv) { return SamplegenMain({argv + 1, argv + argc}); }

#endif
