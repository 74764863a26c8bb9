// The bar's controls beside "Go to state": the Text view's, the whole sheet's and the keypad's toggles, the
// choice of look (remembered by the browser), and "Start again" at the end of the run.

import { element, keepFocusOffButton } from "./dom.js";
import { showPad, shownFromTheStart } from "./pad.js";

const lookStorageKey = "kestovar-look";
// Where the person has asked their system for more contrast, or it forces its own colours, the page starts
// in the contrast look (until a look is chosen on the page).
const contrastAsked = "(forced-colors: active), (prefers-contrast: more)";

function rememberedLook() {
  try {
    return localStorage.getItem(lookStorageKey);
  } catch {
    return null;
  }
}

function rememberLook(look) {
  try {
    localStorage.setItem(lookStorageKey, look);
  } catch {
    // A page whose storage is refused only forgets the choice.
  }
}

const pressed = (button) => button.getAttribute("aria-pressed") === "true";

function press(button, on) {
  button.setAttribute("aria-pressed", on ? "true" : "false");
}

// The Text view shown or not; shown, it is in the order of Tab, so that the keyboard reaches and scrolls
// it (hidden, a screen reader still reads it, and no invisible stop is left for Tab).
function showText(on, textToggle, textView) {
  document.body.classList.toggle("text-on", on);
  textView.setVisible(on);
  press(textToggle, on);
  const view = element("screen-text");
  if (on) {
    view.tabIndex = 0;
  } else {
    view.removeAttribute("tabindex");
  }
}

// "Whole sheet" shows the Text view with every page of the sheet; the Text toggle alone hides it again.
function toggleTextAndSheet(textToggle, sheetToggle, textView) {
  textToggle.addEventListener("click", () => showText(!pressed(textToggle), textToggle, textView));
  sheetToggle.addEventListener("click", () => {
    const on = !pressed(sheetToggle);
    press(sheetToggle, on);
    textView.setWholeSheet(on);
    if (on) {
      showText(true, textToggle, textView);
    }
  });
}

// screen: its setLook; textView: its setVisible and setWholeSheet; drawIn(look): the program draws the
// screen in the look's colours.
export function setUpControls(screen, textView, drawIn) {
  for (const button of document.querySelectorAll("#pad button, #bar button")) {
    keepFocusOffButton(button);
  }
  toggleTextAndSheet(element("text-toggle"), element("sheet-toggle"), textView);
  const pad = { body: document.body, toggle: element("pad-toggle") };
  let padShown = shownFromTheStart();
  pad.toggle.setAttribute("aria-pressed", padShown ? "true" : "false");
  pad.toggle.addEventListener("click", () => {
    padShown = !padShown;
    showPad(padShown, pad);
  });
  const choice = element("look");
  const show = (look) => {
    choice.value = screen.setLook(look);
    document.body.dataset.look = choice.value;
    drawIn(choice.value);
  };
  const asked = window.matchMedia(contrastAsked);
  const byDefault = () => (asked.matches ? "contrast" : "sharp");
  show(rememberedLook() ?? byDefault());
  asked.addEventListener("change", () => {
    if (rememberedLook() === null) {
      show(byDefault());
    }
  });
  choice.addEventListener("change", () => {
    show(choice.value);
    rememberLook(choice.value);
  });
  // Without the link that may have started this run: again from the title.
  element("again").addEventListener("click", () => {
    history.replaceState(null, "", location.pathname + location.search);
    location.reload();
  });
}

// The end of the run: the focus goes to "Start again", so that Enter or a tap starts the program anew.
export function offerStartAgain() {
  document.body.classList.add("ended");
  const again = element("again");
  again.hidden = false;
  again.focus();
}
