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

#include "frontend/start_folder.h"
#include "sampling/draw/random_stream.h"
#include "sampling/platform/locale_settings.h"
#include "win32/main_window.h"
#include "win32/presenter.h"
#include "window_internal.h"

namespace {

struct ArgumentsDeleter {
  void operator()(wchar_t** arguments) const { LocalFree(arguments); }
};

constexpr wchar_t kUsage[] =
    L"Usage: SampleGenerator [FOLDER]\n"
    L"Opens the sample generator window, listing the instance files of FOLDER.\n"
    L"Without FOLDER it lists the working folder; run from its build folder it lists\n"
    L"its own folder, and from an unpacked zip the examples beside it.\n"
    L"The command-line companion is samplegen.exe (see samplegen --help).";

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
  std::filesystem::path given;
  for (int i = 1; arguments != nullptr && i < count; ++i) {
    const std::wstring argument = arguments.get()[i];
    if (argument == L"-h" || argument == L"--help" || argument == L"/?") {
      MessageBoxW(nullptr, kUsage, L"SampleGenerator", MB_OK | MB_ICONINFORMATION);
      return 0;
    }
    std::error_code error;
    if (!given.empty() || !std::filesystem::is_directory(argument, error)) {
      const std::wstring text = L"\"" + argument + L"\" is not a folder.\n\n" + kUsage;
      MessageBoxW(nullptr, text.c_str(), L"SampleGenerator", MB_OK | MB_ICONERROR);
      return 2;
    }
    given = argument;
  }
  std::error_code error;
  const std::filesystem::path folder = frontend::StartFolder(
      given, win32::ExecutablePath().parent_path(), std::filesystem::current_path(error));

  win32::BoxPresenter presenter;
  win32::MainWindow window(presenter, RandomState, LocaleSettings);
  if (!window.Create(folder, true)) return 1;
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
