// Whose a file is: ours, or another's whose list we must not replace by a copy of our own.

#include "files_internal.h"

#include <aclapi.h>

#include <algorithm>
#include <vector>

namespace platform::file_layer {

// The token's two owners are read once.
bool isOurs(PSID owner) {
  // Built once, on the first call: the SIDs of TokenUser and TokenOwner are copied into vectors of
  // their own, because `info` is freed at the end of each pass. If the token cannot be opened the
  // list stays empty, and every owner then counts as not ours.
  static const std::vector<std::vector<BYTE>> ours = [] {
    std::vector<std::vector<BYTE>> sids;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
      return sids;
    for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
      DWORD size = 0;
      ::GetTokenInformation(token, which, nullptr, 0, &size);
      std::vector<BYTE> info(size);
      if (size == 0 || !::GetTokenInformation(token, which, info.data(), size, &size))
        continue;
      const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER *>(info.data())->User.Sid
                                          : reinterpret_cast<TOKEN_OWNER *>(info.data())->Owner;
      const auto *bytes = static_cast<const BYTE *>(sid);
      sids.emplace_back(bytes, bytes + ::GetLengthSid(sid));
    }
    ::CloseHandle(token);
    return sids;
  }();
  // A null owner is never ours.
  return owner && std::any_of(ours.begin(), ours.end(), [&](const std::vector<BYTE> &sid) {
           return ::EqualSid(owner, const_cast<BYTE *>(sid.data()));
         });
}

bool keepsRights(HANDLE file) {
  DWORD flags = 0;
  // If the volume cannot be asked, rights are taken as kept, so ownedByUs goes on to compare the
  // owner rather than accept the file.
  return !::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
         (flags & FILE_PERSISTENT_ACLS);
}

bool ownedByUs(HANDLE file) {
  // A volume without owners makes every file there count as ours.
  if (!keepsRights(file))
    return true;
  PSID owner = nullptr;
  // `owner` points into the descriptor, which stays alive until after isOurs has compared it.
  LocalMemory descriptor;
  return ::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           descriptor.receive()) == ERROR_SUCCESS &&
         isOurs(owner);
}

} // namespace platform::file_layer
