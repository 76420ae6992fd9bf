#pragma once
// Who is at the other end of a TCP connection on this machine, as the kernel knows it: the one check
// by which every local listener answers only the user who started it.
#include <sys/types.h>

#include <optional>

namespace app_lib::peer {

// The owner of the socket at the other end of the connected TCP socket `fd`: the socket whose local
// address and port are `fd`'s remote ones and the other way round. None when the kernel knows no such
// socket with an owner: one that has gone (closed, reset, or only waiting out its close), one on
// another machine, or a kernel that cannot be asked.
std::optional<uid_t> owner_uid(int fd);

// Whether the other end of `fd` belongs to this process's effective user; false when that is unknown.
bool is_own_user(int fd);

}  // namespace app_lib::peer
