// The application's accessible name carries the place on show ("KESTOVAR — Texas, page 2 of 9"), so that
// coming back to it (by Tab, or from another window) says where one is. While it has the focus its name is
// left as it is: a screen reader speaks a change of the focused element's name, and the live region says
// the place already; the name is brought up to date as the focus leaves.

export function createApplicationName(area) {
  const general = area.getAttribute("aria-label");
  let name = general;
  const apply = () => area.setAttribute("aria-label", name);
  area.addEventListener("blur", apply);

  return {
    // The screen's label and its place's number (-1 for a screen of no place, which keeps the general
    // name).
    show(label, place) {
      name = place >= 0 && label ? `KESTOVAR \u2014 ${label}` : general;
      if (!(document.hasFocus() && document.activeElement === area)) {
        apply();
      }
    },
  };
}
