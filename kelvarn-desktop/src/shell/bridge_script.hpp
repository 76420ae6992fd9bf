#pragma once
// The page's entry point to the command bridge, window.__KELVARN_IPC__.invoke(name, args): a Promise of
// the JSON reply that rejects with the error text. One script per transport.
#include <string>

namespace app_lib::shell {

enum class BridgeTransport {
    WebKitMessage,  // the window's script message handler "kelvarn", replying {"ok":...} or {"error":...}
    HttpInvoke,     // POST /__invoke/<command>: 200 with the reply, 400 with the error as a JSON string
};

inline constexpr const char* kMessageHandlerName = "kelvarn";

std::string bridge_script(BridgeTransport transport);

}  // namespace app_lib::shell
