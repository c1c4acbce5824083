// Whether the process runs with administrator rights.
#pragma once

// On the NT family: true when the process token is a member of the Administrators group with
// that membership in force (a token whose administrator group is filtered out for deny only
// does not count). CheckTokenMembership is found at run time; when it or the group cannot be
// asked about, the answer is true, so that a caller that guards against planted files keeps
// guarding. On the 9x family every user can change the whole machine: always true.
bool RunsWithAdministratorRights();
