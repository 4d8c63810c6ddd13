// What the browser page's test reads of the running game (the development hook
// vontrel_dev_state), kept apart from the hooks so that the desktop's tests check it too.
#pragma once

#include <string>

namespace vontrel {

class App;

// One JSON object: whether the game is muted, the track playing, whether the touch controls
// are drawn and, on the play screen, its match: the state, the pause, the time, the hero's place
// in the arena and on the screen, the nearest foe and its distance (-1 without foes), the foes'
// hit points together, how many are hurt, the kills, the cards offered and the hero's weapons.
std::string dev_state(App& app);

}  // namespace vontrel
