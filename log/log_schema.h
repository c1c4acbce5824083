// The names of the uninstall log, written once: the files it lives in, its elements and
// attributes, and the key beside a written registry key that keeps what the install replaced.
// Both programs read and write the log through log/, and only log/ spells these names.
//
//   <UninstallLog>
//     <packages>
//       <package name="..." ID="...">
//         <file path="..." IxaRegister="true" ixa_dir="..."/>
//         <dir path="..."/>
//         <mkdir path="..." confirm="..." quiet_answer="..."/>
//         <WinRegister root="..." dest="..." key="..." created="..." newvalue="true"/>
//         <regkey root="..." dest="..."/>
//       </package>
//     </packages>
//     <files>
//       <file path="..." RefCount="n"/>
//       <WinRegister root="..." dest="..." key="..." RefCount="n" created="..." newvalue="true"/>
//       <regkey root="..." dest="..." RefCount="n"/>
//     </files>
//   </UninstallLog>
#pragma once

#include "foundation/strings.h"

// Files in the system directory, with their leading separator: the log, and the working copy
// that the uninstaller edits and puts in its place.
constexpr WideChar kLogFileName[] = u"\\OrreryUninstall.xml";
constexpr WideChar kWorkingCopyFileName[] = u"\\NewOrreryUI.xml";
// The file a save writes first takes this extension in place of the log's; a replacement sets
// the old file aside under its full name followed by the suffix.
constexpr WideChar kLogTemporaryExtension[] = u".tmp";
constexpr WideChar kLogSetAsideSuffix[] = u".old";
// The journal of what was recorded since the log was written takes the log's full name followed
// by this suffix; the fold of a journal writes its result first to the journal's name followed
// by the temporary extension.
constexpr WideChar kLogJournalSuffix[] = u".jnl";

// The key below a written key that holds the values the install replaced, with its separator.
constexpr NarrowChar kBackupKeySuffix[] = "\\OrreryUIPrev";

// Elements.
constexpr NarrowChar kLogElement[] = "UninstallLog";
constexpr NarrowChar kPackagesElement[] = "packages";
constexpr NarrowChar kSharedListElement[] = "files";
constexpr NarrowChar kPackageElement[] = "package";
constexpr NarrowChar kFileRecord[] = "file";
constexpr NarrowChar kDirRecord[] = "dir";
constexpr NarrowChar kMkdirRecord[] = "mkdir";
constexpr NarrowChar kRegistryRecord[] = "WinRegister";
// A registry key that an install created (one record per level), in the package records that
// created or used it and, counted, in the shared list: it goes when its last user goes and it
// is empty.
constexpr NarrowChar kKeyRecord[] = "regkey";

// Attributes.
constexpr NarrowChar kNameAttribute[] = "name";
constexpr NarrowChar kIdAttribute[] = "ID";
constexpr NarrowChar kPathAttribute[] = "path";
constexpr NarrowChar kComponentAttribute[] = "IxaRegister";
// The component directory a registered file's record went into; absent when the registration
// named none (and in the logs of earlier installers).
constexpr NarrowChar kComponentDirectoryAttribute[] = "ixa_dir";
// "true" on a file record whose file was there before the install wrote over it: the file
// stays at uninstall (it was not the install's to remove). Absent in the logs of earlier
// installers, whose files all go as before.
constexpr NarrowChar kExistedAttribute[] = "existed";
constexpr NarrowChar kConfirmAttribute[] = "confirm";
// The answer a quiet uninstall gives to the folder question ("yes": remove it).
constexpr NarrowChar kQuietAnswerAttribute[] = "quiet_answer";
constexpr NarrowChar kRootAttribute[] = "root";
constexpr NarrowChar kKeyPathAttribute[] = "dest";
constexpr NarrowChar kValueNameAttribute[] = "key";
constexpr NarrowChar kCreatedAttribute[] = "created";
constexpr NarrowChar kNewValueAttribute[] = "newvalue";
constexpr NarrowChar kRefCountAttribute[] = "RefCount";

// Values.
constexpr WideChar kTrueValue[] = u"true";
constexpr WideChar kFalseValue[] = u"false";
