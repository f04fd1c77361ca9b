; The Windows installer: per user, into a folder the program can update itself in, with the
; program's data (UserData) beside its folder as the program expects; the uninstaller keeps the
; data unless asked (a question, or /REMOVEDATA when silent).
;   makensis -DVERSION=10.5.9.0 -DSOURCE=<folder of the program> -DOUTFILE=<setup.exe> peerglow.nsi
; -DSIGN=<command> signs the uninstaller and the installer: the command is given each file's path.
; 64-bit, as the program it installs (and so it runs where only 64-bit programs can).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Peerglow"

Name "Peerglow"
OutFile "${OUTFILE}"
!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"' = 0
  !finalize '${SIGN} "%1"' = 0
!endif
InstallDir "$LOCALAPPDATA\Programs\Peerglow"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\peerglow.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer speaks the language of Windows: Russian where it is Russian, English elsewhere.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString RemoveData ${LANG_ENGLISH} "Remove the list of people and the settings too?"
LangString RemoveData ${LANG_RUSSIAN} "Удалить также список людей и настройки?"

VIProductVersion "${VERSION}"
!macro VersionKeys LANGUAGE DESCRIPTION
  VIAddVersionKey /LANG=${LANGUAGE} "ProductName" "Peerglow"
  VIAddVersionKey /LANG=${LANGUAGE} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANGUAGE} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANGUAGE} "LegalCopyright" "Peerglow"
!macroend
!insertmacro VersionKeys ${LANG_ENGLISH} "Peerglow setup"
!insertmacro VersionKeys ${LANG_RUSSIAN} "Установка Peerglow"

Section
  ; A running copy is asked to save and end first: its files are about to be replaced.
  System::Call 'user32::RegisterWindowMessageW(w "WM_PEERGLOW_EXIT") i .r0'
  System::Call 'user32::PostMessageW(p 0xffff, i r0, p 0, p 0)'
  Sleep 1000
  SetOutPath "$INSTDIR\bin"
  File /r "${SOURCE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Peerglow"
  CreateShortcut "$SMPROGRAMS\Peerglow\Peerglow.lnk" "$INSTDIR\bin\peerglow.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Peerglow"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\peerglow.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  System::Call 'user32::RegisterWindowMessageW(w "WM_PEERGLOW_EXIT") i .r0'
  System::Call 'user32::PostMessageW(p 0xffff, i r0, p 0, p 0)'
  Sleep 1000
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\Updates"
  ${GetOptions} "$CMDLINE" "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    RMDir /r "$INSTDIR\UserData"
  ${ElseIfNot} ${Silent}
    MessageBox MB_YESNO|MB_ICONQUESTION "$(RemoveData)" /SD IDNO IDNO keep
    RMDir /r "$INSTDIR\UserData"
    keep:
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Peerglow\Peerglow.lnk"
  RMDir "$SMPROGRAMS\Peerglow"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Peerglow"
SectionEnd
