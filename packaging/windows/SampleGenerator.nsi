; The Windows installer: both programs and the examples, per user and without
; administrator rights; a copy of the examples in the user's Documents folder, where the
; Start-menu entry and the finish page start the window; samplegen.exe on the user's PATH
; if chosen; an uninstall entry. The uninstaller removes what was installed and nothing
; else: the copy of an example that the user has changed stays, as do sample files.
; Built by scripts/package-windows.sh:
;   makensis -DVERSION=1.1.0 -DSTAGE=folder -DICON=file.ico -DLICENSE_TEXT=licence.txt \
;            -DEXAMPLE_LIST=examples.nsh -DOUTFILE=setup.exe SampleGenerator.nsi
; EXAMPLE_LIST holds a line "!insertmacro EXAMPLE name.txt" for each file of STAGE\examples.
; Silent: setup.exe /S, and /NOPATH to leave the PATH as it is.
; A 64-bit installer for the 64-bit programs (and for a wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
Name "Sample generator"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Sample generator"
BrandingText "Sample generator ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Sample generator"
VIAddVersionKey "FileDescription" "Sample generator installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Tollander"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Tollander and the Sample generator developers"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SampleGenerator"
; The window's drive box finds this folder by the same name (frontend/browse_places.h).
!define EXAMPLES "$DOCUMENTS\Sample generator examples"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "This installs Sample generator ${VERSION} for you alone, without administrator rights: the window program, samplegen.exe for the command line, and example instance files, copied into $\"Sample generator examples$\" in your Documents folder.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_TEXT}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Sample generator"
!define MUI_FINISHPAGE_RUN_FUNCTION RunWindow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function un.onInit
  SetShellVarContext current
FunctionEnd

; The window starts in the copy of the examples, as from the Start-menu entry.
Function RunWindow
  SetOutPath "${EXAMPLES}"
  Exec '"$INSTDIR\SampleGenerator.exe"'
FunctionEnd

; PathWithout: $0 a PATH value; $1 the value without the entries that name $INSTDIR
; (letter case and a trailing "\" do not count), $2 "1" when there was one. Entries are
; kept as they are, empty ones too.
!macro PATH_WITHOUT UN
Function ${UN}PathWithout
  StrCpy $1 ""
  StrCpy $2 ""
  StrCpy $3 $0  ; what is left to read
  StrCpy $6 ""  ; "1" once an entry is kept
  StrCmp $3 "" done
  next_entry:
    ; The entry up to the next ";" or the end; $7 is what ended it.
    StrCpy $4 0
    find_end:
      StrCpy $7 $3 1 $4
      StrCmp $7 ";" found_end
      StrCmp $7 "" found_end
      IntOp $4 $4 + 1
      Goto find_end
    found_end:
    StrCpy $5 $3 $4
    IntOp $4 $4 + 1
    StrCpy $3 $3 "" $4
    ${If} $5 == "$INSTDIR"
    ${OrIf} $5 == "$INSTDIR\"
      StrCpy $2 "1"
    ${ElseIf} $6 == ""
      StrCpy $1 $5
      StrCpy $6 "1"
    ${Else}
      StrCpy $1 "$1;$5"
    ${EndIf}
    StrCmp $7 ";" next_entry
  done:
FunctionEnd
!macroend
!insertmacro PATH_WITHOUT ""
!insertmacro PATH_WITHOUT "un."

; PathValue: $0 the user's PATH (HKCU\Environment), "" when there is none; $8 "1" when
; it is there but too long for this installer's strings, which then leaves it alone.
!macro PATH_VALUE UN
Function ${UN}PathValue
  StrCpy $8 ""
  ClearErrors
  ReadRegStr $0 HKCU "Environment" "Path"
  ${If} ${Errors}
    StrCpy $0 ""
    StrCpy $9 0
    ${Do}
      EnumRegValue $1 HKCU "Environment" $9
      ${If} $1 == ""
        ${ExitDo}
      ${EndIf}
      ${If} $1 == "Path"
        StrCpy $8 "1"
      ${EndIf}
      IntOp $9 $9 + 1
    ${Loop}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro PATH_VALUE ""
!insertmacro PATH_VALUE "un."

Section "Sample generator" SectionMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\SampleGenerator.exe"
  File "${STAGE}\samplegen.exe"
  File "${STAGE}\README.md"
  File "${STAGE}\LICENSE"
  ; The examples beside the programs, and the user's copy in Documents: one that is
  ; there already, perhaps changed, stays as it is.
  CreateDirectory "$INSTDIR\examples"
  CreateDirectory "${EXAMPLES}"
  !macro EXAMPLE NAME
    SetOverwrite on
    File "/oname=$INSTDIR\examples\${NAME}" "${STAGE}\examples\${NAME}"
    SetOverwrite off
    File "/oname=${EXAMPLES}\${NAME}" "${STAGE}\examples\${NAME}"
  !macroend
  !include "${EXAMPLE_LIST}"
  !macroundef EXAMPLE
  SetOverwrite on
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcut's working folder is the output path when it is made.
  SetOutPath "${EXAMPLES}"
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
  ; In KiB, as Settings shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Put samplegen.exe on my PATH" SectionPath
  Call PathValue
  ${If} $8 == "1"
    MessageBox MB_OK|MB_ICONEXCLAMATION "Your PATH is too long for this installer to change: add $INSTDIR to it yourself." /SD IDOK
    Return
  ${EndIf}
  Call PathWithout
  ${If} $2 == "1"
    DetailPrint "$INSTDIR is on your PATH already."
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    StrCpy $1 $0 1 -1
    ${If} $1 == ";"
      StrCpy $0 "$0$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
  ${EndIf}
  ; A value cut at the strings' length would lose the user's entries.
  StrLen $1 $0
  IntOp $2 ${NSIS_MAX_STRLEN} - 1
  ${If} $1 >= $2
    MessageBox MB_OK|MB_ICONEXCLAMATION "Your PATH is too long for this installer to change: add $INSTDIR to it yourself." /SD IDOK
    Return
  ${EndIf}
  WriteRegExpandStr HKCU "Environment" "Path" $0
  ; The uninstaller takes the entry out again only when this installer put it there.
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "PathEntry" 1
  DetailPrint "Added $INSTDIR to your PATH."
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

; After the sections, whose names it needs.
Function .onInit
  SetShellVarContext current
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SectionPath}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "PathEntry"
  ${If} $0 == 1
    Call un.PathValue
    ${If} $8 == "1"
      DetailPrint "Your PATH is too long for this uninstaller: remove $INSTDIR from it yourself."
    ${Else}
      Call un.PathWithout
      ${If} $1 == ""
        DeleteRegValue HKCU "Environment" "Path"
      ${Else}
        WriteRegExpandStr HKCU "Environment" "Path" $1
      ${EndIf}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}

  Delete "$SMPROGRAMS\Sample generator.lnk"
  ; The examples, and the copies in Documents that still have the time they were
  ; installed with.
  !macro EXAMPLE NAME
    Delete "$INSTDIR\examples\${NAME}"
    ; Read when the installer is made, on its machine: "/" between the parts.
    GetFileTimeLocal "${STAGE}/examples/${NAME}" $R0 $R1
    ClearErrors
    GetFileTime "${EXAMPLES}\${NAME}" $R2 $R3
    ${IfNot} ${Errors}
    ${AndIf} $R0 == $R2
    ${AndIf} $R1 == $R3
      Delete "${EXAMPLES}\${NAME}"
    ${EndIf}
  !macroend
  !include "${EXAMPLE_LIST}"
  !macroundef EXAMPLE
  RMDir "${EXAMPLES}"

  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\SampleGenerator.exe"
  Delete "$INSTDIR\samplegen.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
