// The sample generator's window program for Windows. Start-up reads the user's number
// format, makes the program's one random stream, then shows the window and runs the
// message loop until it is closed.
#include <windows.h>
// after windows.h, which they build on
#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/start_folder.h"
#include "frontend/window_command_line.h"
#include "sampling/draw/random_stream.h"
#include "sampling/platform/locale_settings.h"
#include "sampling/platform/native_path.h"
#include "win32/main_window.h"
#include "win32/presenter.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace {

struct ArgumentsDeleter {
  void operator()(wchar_t** arguments) const { LocalFree(arguments); }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  // Starts at 12345 and runs on across every run until the program ends.
  sampling::RandomStream RandomState;

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                      ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  int count = 0;
  const std::unique_ptr<wchar_t*, ArgumentsDeleter> arguments(
      CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> texts;
  for (int i = 0; arguments != nullptr && i < count; ++i) {
    texts.push_back(win32::Narrow(arguments.get()[i]));
  }
  const frontend::WindowCommandLine parsed = frontend::ParseWindowCommandLine(
      texts,
      [](const std::string& path) {
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(sampling::PathFromText(path), error);
        if (std::filesystem::is_directory(status)) return frontend::PathKind::kFolder;
        return std::filesystem::is_regular_file(status) ? frontend::PathKind::kFile
                                                        : frontend::PathKind::kMissing;
      },
      SAMPLEGEN_VERSION, {});
  // A window program has no console to answer on: the answer comes in a box.
  if (!parsed.output.empty()) {
    MessageBoxW(nullptr, win32::Widen(parsed.output).c_str(), L"SampleGenerator",
                MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  if (!parsed.error.empty()) {
    MessageBoxW(nullptr, win32::Widen(parsed.error).c_str(), L"SampleGenerator",
                MB_OK | MB_ICONERROR);
    return 2;
  }
  const std::filesystem::path given = sampling::PathFromText(parsed.folder);
  std::error_code error;
  const std::filesystem::path folder = frontend::StartFolder(
      given, win32::ExecutablePath().parent_path(), std::filesystem::current_path(error));

  win32::BoxPresenter presenter;
  win32::MainWindow window(presenter, RandomState, LocaleSettings);
  if (!window.Create(folder, true)) return 1;
  if (!parsed.files.empty()) window.SelectFiles(parsed.files, parsed.filter);
  ShowWindow(window.Handle(), show);
  UpdateWindow(window.Handle());
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
