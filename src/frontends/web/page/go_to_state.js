// "Go to state": a text field that offers the places that what is typed picks out (the ARIA combobox
// pattern with a list popup), in the program's own choice and order (matchPlaces, as the window's find
// prompt offers them: a postal code that is the text, then names that begin with it, then names that have
// it, each group alphabetically); with nothing typed, every place in alphabetical order. The keys are the
// pattern's: Down opens the list and moves into it, Alt+Down only opens it, Alt+Up and Escape close it.

import { made } from "./dom.js";

// The places by name, for the list of them all.
export function alphabetical(places) {
  return [...places].sort((a, b) => a.name.localeCompare(b.name, "en"));
}

// parts: { input, list, status (the field's own live words), places, matchPlaces (the program's: a text
// to place numbers, best first), findPlace, longestQuery (the program's longest question), choose(place) }.
export function createGoToState({ input, list, status, places, matchPlaces, findPlace, longestQuery, choose }) {
  let matches = [];
  let active = -1;

  function matchesFor(text) {
    const query = text.trim().slice(0, longestQuery());
    return query ? matchPlaces(query).map((index) => places[index]) : [];
  }

  // What the list offers: the matches, or every place while nothing is typed.
  function offered(text) {
    return text.trim() ? matchesFor(text) : alphabetical(places);
  }

  // The field's own live words, as a new text each time, so that the same words again are said again.
  function say(words) {
    status.replaceChildren(words ? document.createTextNode(words) : "");
  }

  function setActive(index) {
    active = index;
    [...list.children].forEach((option, i) => {
      option.setAttribute("aria-selected", i === index ? "true" : "false");
      if (i === index) {
        option.scrollIntoView({ block: "nearest" });
      }
    });
    if (index >= 0) {
      input.setAttribute("aria-activedescendant", `goto-option-${index}`);
    } else {
      input.removeAttribute("aria-activedescendant");
    }
  }

  function showList(open) {
    list.hidden = !open;
    input.setAttribute("aria-expanded", open ? "true" : "false");
    if (!open) {
      setActive(-1);
    }
  }

  function picked(place) {
    input.value = "";
    say("");
    showList(false);
    choose(places.indexOf(place));
  }

  function matchedWords(count) {
    if (input.value.trim() === "") {
      return `All ${count} states.`;
    }
    return count === 0 ? "No state matches." : count === 1 ? "1 state matches." : `${count} states match.`;
  }

  function fillList() {
    matches = offered(input.value);
    list.replaceChildren(
      ...matches.map((place, i) => {
        const option = made("li", place.name + (place.code ? ` (${place.code})` : ""));
        option.id = `goto-option-${i}`;
        option.setAttribute("role", "option");
        option.setAttribute("aria-selected", "false");
        // The field keeps the focus until the choice is made.
        option.addEventListener("mousedown", (event) => event.preventDefault());
        option.addEventListener("click", () => picked(place));
        return option;
      }),
    );
  }

  // The list as the text typed picks it out; opened only where it offers something.
  function typed() {
    fillList();
    const something = input.value.trim() !== "";
    say(something ? matchedWords(matches.length) : "");
    showList(matches.length > 0 && something);
  }

  function openList() {
    fillList();
    say(matchedWords(matches.length));
    showList(matches.length > 0);
    return matches.length > 0;
  }

  function onKey(event) {
    const isOpen = !list.hidden;
    if (event.altKey && (event.key === "ArrowDown" || event.key === "ArrowUp")) {
      event.preventDefault();
      if (event.key === "ArrowUp") {
        showList(false);
      } else if (!isOpen) {
        openList();
      }
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (!isOpen && !openList()) {
        return;
      }
      const step = event.key === "ArrowDown" ? 1 : -1;
      const count = matches.length;
      setActive(active < 0 ? (step > 0 ? 0 : count - 1) : (active + step + count) % count);
    } else if (event.key === "Enter") {
      event.preventDefault();
      const text = input.value.trim();
      const exact = text ? findPlace(text) : -1;
      // With nothing typed and nothing chosen from the list, Enter goes nowhere.
      const first = text ? (matches[0] ?? (exact >= 0 ? places[exact] : null)) : null;
      const place = active >= 0 ? matches[active] : first;
      if (place) {
        picked(place);
      } else if (text) {
        say("No state matches.");
      }
    } else if (event.key === "Escape") {
      event.preventDefault();
      if (isOpen) {
        showList(false);
      } else {
        input.value = "";
        say("");
      }
    }
  }

  input.addEventListener("input", typed);
  input.addEventListener("keydown", onKey);
  input.addEventListener("blur", () => showList(false));
  return { matchesFor };
}
