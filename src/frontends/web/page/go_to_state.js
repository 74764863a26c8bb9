// "Go to state": a text field that offers what the words typed find (the ARIA combobox pattern with a list
// popup), in the program's own choice and order, as the window's find prompt offers them: the places whose
// name or postal code the text picks out (a postal code that is the text, then names that begin with it,
// then names that have it, each group alphabetically), then the facts of every sheet whose label and value
// hold its words ("Illinois — State Bird: Cardinal"); with nothing typed, every place in alphabetical order.
// A place opens on the map, a fact at its sheet's page. The keys are the pattern's: Down opens the list and
// moves into it, Alt+Down only opens it, Alt+Up and Escape close it.

import { made } from "./dom.js";

// The places by name, for the list of them all.
export function alphabetical(places) {
  return [...places].sort((a, b) => a.name.localeCompare(b.name, "en"));
}

// A place as the list offers it by name: the map, highlighted there.
function placeOffer(places, place) {
  const { code, name } = places[place];
  return { place, page: 0, text: name + (code ? ` (${code})` : "") };
}

// parts: { input, list, status (the field's own live words), places, findOffers (the program's: a text to
// { count, said (the count in words), offers: [{ place, page, text }] }, best first, the offers perhaps
// fewer than the count),
// findPlace, longestQuery (the program's longest question), choose(place, page) }.
export function createGoToState({ input, list, status, places, findOffers, findPlace, longestQuery, choose }) {
  // What the list offers now: { count, said, offers }.
  let found = { count: 0, said: "", offers: [] };
  let active = -1;

  function offersFor(text) {
    const query = text.trim().slice(0, longestQuery());
    return query ? findOffers(query) : { count: 0, said: "", offers: [] };
  }

  // What the list offers: what the text finds, or every place while nothing is typed.
  function offered(text) {
    if (text.trim()) {
      return offersFor(text);
    }
    const all = alphabetical(places).map((place) => placeOffer(places, places.indexOf(place)));
    return { count: all.length, said: "", offers: all };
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

  function picked(offer) {
    input.value = "";
    say("");
    showList(false);
    choose(offer.place, offer.page);
  }

  // The program's count ("9 matches."); where the list holds fewer than were found, how many it holds.
  function matchedWords() {
    const { count, said, offers } = found;
    if (input.value.trim() === "") {
      return `All ${count} states.`;
    }
    if (count === 0) {
      return "No state or fact matches.";
    }
    return offers.length < count ? `${said}. The first ${offers.length} are listed.` : `${said}.`;
  }

  function fillList() {
    found = offered(input.value);
    list.replaceChildren(
      ...found.offers.map((offer, i) => {
        const option = made("li", offer.text);
        option.id = `goto-option-${i}`;
        option.setAttribute("role", "option");
        option.setAttribute("aria-selected", "false");
        // The field keeps the focus until the choice is made.
        option.addEventListener("mousedown", (event) => event.preventDefault());
        option.addEventListener("click", () => picked(offer));
        return option;
      }),
    );
  }

  // The list as the text typed picks it out; opened only where it offers something.
  function typed() {
    fillList();
    const something = input.value.trim() !== "";
    say(something ? matchedWords() : "");
    showList(found.offers.length > 0 && something);
  }

  function openList() {
    fillList();
    say(matchedWords());
    showList(found.offers.length > 0);
    return found.offers.length > 0;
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
      const count = found.offers.length;
      setActive(active < 0 ? (step > 0 ? 0 : count - 1) : (active + step + count) % count);
    } else if (event.key === "Enter") {
      event.preventDefault();
      const text = input.value.trim();
      const exact = text ? findPlace(text) : -1;
      // With nothing typed and nothing chosen from the list, Enter goes nowhere.
      const first = text ? (found.offers[0] ?? (exact >= 0 ? placeOffer(places, exact) : null)) : null;
      const offer = active >= 0 ? found.offers[active] : first;
      if (offer) {
        picked(offer);
      } else if (text) {
        say("No state or fact matches.");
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
  return { offersFor };
}
