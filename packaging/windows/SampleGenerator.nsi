; The Windows installer: both programs and the examples, per user and without
; administrator rights, a Start-menu entry that starts in the user's Documents folder,
; and an uninstall entry. Built by scripts/package-windows.sh:
;   makensis -DVERSION=1.1.0 -DSTAGE=folder -DICON=file.ico -DOUTFILE=setup.exe SampleGenerator.nsi
; A 64-bit installer for the 64-bit programs (and for a wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "Sample generator"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Sample generator"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Sample generator"
VIAddVersionKey "FileDescription" "Sample generator installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Tollander"
VIAddVersionKey "LegalCopyright" "Tollander"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SampleGenerator"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Sample generator"
  SetOutPath "$INSTDIR"
  File "${STAGE}\SampleGenerator.exe"
  File "${STAGE}\samplegen.exe"
  File "${STAGE}\README.md"
  File /nonfatal "${STAGE}\LICENSE"
  SetOutPath "$INSTDIR\examples"
  File "${STAGE}\examples\*.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcut's working folder is the output path when it is made.
  SetOutPath "$DOCUMENTS"
  CreateShortCut "$SMPROGRAMS\Sample generator.lnk" "$INSTDIR\SampleGenerator.exe" "" \
    "$INSTDIR\SampleGenerator.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Sample generator"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tollander"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\SampleGenerator.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Sample generator.lnk"
  Delete "$INSTDIR\examples\*.txt"
  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\SampleGenerator.exe"
  Delete "$INSTDIR\samplegen.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
