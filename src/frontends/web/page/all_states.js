// "All states": every place the program offers, in alphabetical order, each a link to it (#TX), for a
// way through the states other than the map's geography and typing. Following one closes the list and
// hands the keys back to the map.

import { made } from "./dom.js";
import { alphabetical } from "./go_to_state.js";
import { addressOf } from "./links.js";

// parts: { details (the disclosure), list, places, focusApplication }.
export function createAllStates({ details, list, places, focusApplication }) {
  let filled = false;
  list.addEventListener("click", (event) => {
    if (event.target.closest("a")) {
      details.open = false;
      focusApplication();
    }
  });
  return {
    // The program has offered its places (once).
    fill() {
      if (filled) {
        return;
      }
      filled = true;
      list.replaceChildren(
        ...alphabetical(places).map((place) => {
          const link = made("a", place.name);
          link.href = addressOf(place, 0);
          const item = made("li");
          item.append(link);
          return item;
        }),
      );
    },
  };
}
