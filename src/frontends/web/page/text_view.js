// The screen as page text (the "Text" view): the screen's label as a heading, the program's fields as a
// definition list (a field of several items as a list inside its definition), the ways on from the screen
// under "From here", the lines the program does not describe as paragraphs; which anyone can read,
// select, copy and zoom, and screen readers read always. "Whole sheet" shows, on a sheet, all nine of its
// pages one after the other, a heading each, the page on show marked as the current one.

import { made } from "./dom.js";

// A field's value, its items as a list where it has more than one.
function definition([, value, items]) {
  const node = made("dd");
  if (items && items.length > 1) {
    node.append(made("ul"));
    node.firstChild.append(...items.map((item) => made("li", item)));
  } else {
    node.textContent = value;
  }
  return node;
}

// A definition list of fields ([label, value, items]); a field without a label is a paragraph of its own
// and one without a value a heading (of the level given), each between lists.
function fieldNodes(fields, headingTag = "h3") {
  const nodes = [];
  let list = null;
  for (const field of fields) {
    const [label, value] = field;
    if (label && value) {
      if (list === null) {
        list = made("dl");
        nodes.push(list);
      }
      list.append(made("dt", label), definition(field));
      continue;
    }
    list = null;
    nodes.push(value ? made("p", value) : made(headingTag, label));
  }
  return nodes;
}

function sheetNodes(screen) {
  const nodes = [];
  for (const page of screen.document) {
    const heading = made("h3", page.label);
    if (page.label === screen.label) {
      heading.setAttribute("aria-current", "page");
    }
    nodes.push(heading, ...fieldNodes(page.fields, "h4"));
  }
  return nodes;
}

// parts: { heading, body }. A screen: { label, fields, ways, lines, document }, fields and ways as
// [label, value, items], document as pages { label, fields }.
export function createTextView({ heading, body }) {
  let shown = null; // the screen the view shows
  let newest = null; // the newest screen handed over
  let visible = false;
  let wholeSheet = false;

  function show(screen) {
    shown = screen;
    heading.textContent = screen.label || "KESTOVAR";
    const sheet = wholeSheet && screen.document.length > 0;
    const nodes = sheet ? sheetNodes(screen) : fieldNodes(screen.fields);
    if (screen.ways.length) {
      nodes.push(made("h3", "From here"), ...fieldNodes(screen.ways));
    }
    for (const line of screen.lines) {
      nodes.push(made("p", line));
    }
    body.replaceChildren(...nodes);
  }

  function catchUp() {
    if (newest !== null && newest !== shown) {
      show(newest);
    }
  }

  return {
    // The newest screen: shown at once while the view is on; while it is off only a screen reader reads
    // it, once the keys pause, so a run of keys builds it once (catchUp) rather than at every key.
    follow(screen) {
      newest = screen;
      if (visible) {
        show(screen);
      }
    },
    // The keys have paused (or the run has ended): the view shows the newest screen.
    catchUp,
    setVisible(on) {
      visible = on;
      if (on) {
        catchUp();
      }
    },
    setWholeSheet(on) {
      wholeSheet = on;
      if (newest !== null) {
        show(newest);
      }
    },
  };
}
