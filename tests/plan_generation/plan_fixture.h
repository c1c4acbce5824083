// The log the plan tests share: two packages that share a file and a registry value. Player
// was installed first; its shared value's entry keeps the first writer's "created".
#pragma once

constexpr const char kTwoPackageLog[] = R"(<?xml version="1.0"?>
<UninstallLog>
  <packages>
    <package name="Auralis Player" ID="player">
      <file path="C:\Auralis\shared.dll"/>
      <file path="C:\Auralis\player.exe"/>
      <file path="C:\Auralis\visual.dll" IxaRegister="true"/>
      <WinRegister root="HKCU" dest="Software\Auralis" key="Shared" created="true"/>
      <WinRegister root="HKLM" dest="Software\Microsoft\Windows\CurrentVersion\App Paths\auralis2.exe" created="true"/>
      <WinRegister root="HKCU" dest="Software\Auralis" key="Volume" created="false"/>
      <WinRegister root="HKCU" dest="Software\Auralis" key="Skin" created="false" newvalue="true"/>
      <dir path="C:\Auralis\skins"/>
      <dir path="C:\Auralis"/>
      <mkdir path="C:\Auralis\library" confirm="true"/>
    </package>
    <package name="Skin Pack" ID="skins">
      <file path="C:\AURALIS\Shared.dll"/>
      <WinRegister root="HKEY_CURRENT_USER" dest="software\auralis" key="shared" created="false"/>
    </package>
  </packages>
  <files>
    <file path="C:\Auralis\shared.dll" RefCount="2"/>
    <WinRegister root="HKCU" dest="Software\Auralis" key="Shared" RefCount="2" created="true"/>
  </files>
</UninstallLog>
)";

// The lines for player when its library directory is confirmed.
constexpr const char kPlayerPlan[] =
    "del \"C:\\Auralis\\player.exe\"\n"
    "del \"C:\\Auralis\\visual.dll\"\n"
    "regdelete HKLM \"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\auralis2.exe\" \"\"\n"
    "regrevert HKCU \"Software\\Auralis\" \"Volume\"\n"
    "regdelete HKCU \"Software\\Auralis\" \"Skin\"\n"
    "rd \"C:\\Auralis\\skins\"\n"
    "rd \"C:\\Auralis\"\n"
    "rmtree \"C:\\Auralis\\library\"\n";

// The lines for skins once player is gone: the shared file and value go with it, and the value
// is deleted because the first install created it.
constexpr const char kSkinsPlan[] =
    "del \"C:\\AURALIS\\Shared.dll\"\n"
    "regdelete HKEY_CURRENT_USER \"software\\auralis\" \"shared\"\n";
