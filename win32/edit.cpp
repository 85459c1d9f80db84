/*
 * Two edit controls. LabeledEdit creates a static label with a single-line edit and, when placed,
 * puts the label above the edit at a height scaled to the DPI. Memo is a multi-line edit with a
 * raised text limit that appends lines at its end in one replacement and lets Tab move focus on.
 */
#include "win32/edit.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

namespace win32 {
namespace {

// The label's height at 96 DPI.
constexpr int kLabelHeight = 14;

}  // namespace

// The label is created first; if that fails, the edit is not created.
bool LabeledEdit::Create(HWND parent, int id, int labelId, std::wstring_view label,
                         std::wstring_view text) {
  // A label takes no focus: a group of its own keeps the arrow keys from it.
  return label_.Create(parent, WC_STATICW, label,
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | SS_NOPREFIX, 0,
                       labelId) &&
         Control::Create(parent, WC_EDITW, text,
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL,
                         WS_EX_CLIENTEDGE, id);
}

void LabeledEdit::Place(const frontend::FormRect& r, UINT dpi) {
  Control::Place(r, dpi);
  const int dots = static_cast<int>(dpi);
  // The label's 14-pixel height is scaled to the DPI before LabelAbove places it over the edit's
  // rectangle.
  const frontend::FormRect above = frontend::LabelAbove(r, ScaleTo(dpi, kLabelHeight), dots);
  label_.Move(above.x, above.y, above.width, above.height);
}

bool Memo::Create(HWND parent, int id) {
  if (!Control::Create(parent, WC_EDITW, L"",
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | WS_TABSTOP |
                           WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                       WS_EX_CLIENTEDGE, id)) {
    return false;
  }
  // Raises the limit far above an edit's default, so long logs are not cut off.
  Send(EM_SETLIMITTEXT, 0x7FFFFFFE);
  return true;
}

void Memo::AppendLines(const std::vector<std::wstring>& lines) {
  if (lines.empty()) return;
  std::wstring text;
  // Read once: a line break goes before the first line only when the memo already has text, and
  // between later lines. An empty memo with lines a and b gets "a\r\nb".
  const int length = GetWindowTextLengthW(Handle());
  for (const std::wstring& line : lines) {
    if (length > 0 || !text.empty()) text += L"\r\n";
    text += line;
  }
  // Replacing the empty selection at the end appends without rewriting the whole text; FALSE keeps
  // the append out of undo.
  Send(EM_SETSEL, static_cast<WPARAM>(length), length);
  Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT Memo::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A multi-line edit keeps Enter and the arrows, but not Tab.
  if (message == WM_GETDLGCODE) {
    LRESULT code = PassOn(message, wParam, lParam);
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
      // For a Tab key-down the edit gives up the key, so the dialog moves focus; other keys keep
      // the edit's own answer.
      code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    }
    return code;
  }
  return PassOn(message, wParam, lParam);
}

}  // namespace win32
