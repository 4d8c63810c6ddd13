// The browser page's ways into the running game (web_hooks.cpp, in the browser build only): the
// one the page itself calls, and development hooks for tests and the browser's console.
#pragma once

namespace vontrel {

class App;

namespace web_hooks {

// The game the hooks reach from now on; none once it is gone, and the hooks do nothing then.
void attach(App* app);

}  // namespace web_hooks
}  // namespace vontrel
