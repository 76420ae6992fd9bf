/*
 * Assembles the script that gives the page its `invoke` function. The pieces are fragments of one
 * JavaScript function: the prologue opens it and defines `asBytes`, a transport defines `send`,
 * and the epilogue wraps `send` and closes it, so they work only in that order.
 */
#include "shell/bridge_script.hpp"

#include <string_view>

namespace app_lib::shell {

namespace {
// Shared by both transports: argument encoding and the frozen entry point.
constexpr std::string_view kPrologue = R"js((() => {
  if (window.__KELVARN_IPC__) return;
  const asBytes = (args) => args instanceof ArrayBuffer ? new Uint8Array(args)
    : ArrayBuffer.isView(args) ? new Uint8Array(args.buffer, args.byteOffset, args.byteLength) : null;
)js";

// JSON cannot carry a byte buffer, so bytes travel as an array of numbers under "bytes" in place
// of "args". The reply is itself JSON text, and an "error" member in it rejects the promise.
constexpr std::string_view kWebKitTransport = R"js(  const send = (name, args) => {
    const bytes = asBytes(args);
    const message = bytes ? { name, bytes: Array.from(bytes) } : { name, args };
    return window.webkit.messageHandlers.kelvarn.postMessage(JSON.stringify(message)).then((reply) => {
      const answer = JSON.parse(reply);
      if ('error' in answer) throw answer.error;
      return answer.ok;
    });
  };
)js";

// Bytes are posted raw and told apart by Content-Type. A reply that is not JSON is thrown as plain
// text whatever its status.
constexpr std::string_view kHttpTransport = R"js(  const send = async (name, args) => {
    const bytes = asBytes(args);
    const response = await fetch('/__invoke/' + encodeURIComponent(name), {
      method: 'POST',
      headers: { 'Content-Type': bytes ? 'application/octet-stream' : 'application/json' },
      body: bytes ? bytes : JSON.stringify(args),
    });
    const text = await response.text();
    let value;
    try { value = JSON.parse(text); } catch { throw text; }
    if (!response.ok) throw value;
    return value;
  };
)js";

// Omitted arguments become an empty object. defineProperty leaves the property read-only, and the
// prologue's check makes a second run return early.
constexpr std::string_view kEpilogue = R"js(  const invoke = (name, args) => send(String(name), args === undefined ? {} : args);
  Object.defineProperty(window, '__KELVARN_IPC__', { value: Object.freeze({ invoke }) });
})();
)js";
}  // namespace

std::string bridge_script(BridgeTransport transport) {
    std::string script(kPrologue);
    script += transport == BridgeTransport::WebKitMessage ? kWebKitTransport : kHttpTransport;
    script += kEpilogue;
    return script;
}

}  // namespace app_lib::shell
