; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer, built by scripts/build-windows.sh with
;   makensis -DVERSION=2.0 -DSTAGE=<Melvaro2-win64> -DOUTFILE=<setup.exe>
;            -DUNINSTALL_FILES=<list of Delete/RMDir lines>
; It installs for every user of the PC into Program Files, with its
; shortcuts in the start menu of all users. Schools push it to a room of PCs
; at once: "setup.exe /S" installs without a question, "Uninstall.exe /S"
; removes it the same way. The file is UTF-8 (makensis -INPUTCHARSET UTF8).
; A 64-bit installer for a 64-bit program (and for Wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define APP "Melvaro 2"
; The teacher's window of a class's results.
!define CLASS_OVERVIEW "Melvaro 2 – Auswertung"
; The teacher's preview of a set's pages as a PDF.
!define PREVIEW "Melvaro 2 – Vorschau einer Übung"
; The teachers' guide, a text file beside the program.
!define GUIDE "Melvaro 2 – Anleitung für Lehrkräfte"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Melvaro2"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Melvaro2"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "${APP}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "${APP} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "GPL-3.0-or-later"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${APP} braucht ein 64-Bit-Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\Melvaro2.exe"
  CreateShortCut "$SMPROGRAMS\${CLASS_OVERVIEW}.lnk" "$INSTDIR\Melvaro2.exe" "--auswertung-fenster"
  CreateShortCut "$SMPROGRAMS\${PREVIEW}.lnk" "$INSTDIR\Melvaro2.exe" "--vorschau-fenster"
  CreateShortCut "$SMPROGRAMS\${GUIDE}.lnk" "$INSTDIR\lehrkraefte.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Melvaro"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Melvaro2.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "$SMPROGRAMS\${CLASS_OVERVIEW}.lnk"
  Delete "$SMPROGRAMS\${PREVIEW}.lnk"
  Delete "$SMPROGRAMS\${GUIDE}.lnk"
!include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
