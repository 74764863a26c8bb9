// The screen as page text (the "Text" view): the screen's label as a heading, the program's fields as a
// definition list (a field of several items as a list inside its definition, the screen's abbreviations
// marked with their words), the ways on from the screen under "From here", the lines the program does not
// describe as paragraphs; which anyone can read, select, copy and zoom, and screen readers read always. "Whole sheet" shows, on a sheet, all nine of its
// pages one after the other, a heading each, the page on show marked as the current one.

import { abbreviatedPieces } from "./abbreviations.js";
import { made } from "./dom.js";

// parts: { heading, body, abbreviations (those the program offered, { letters, words }, filled as it
// starts) }. A screen: { label, fields, ways, lines, document }, fields and ways as [label, value, items],
// document as pages { label, fields }.
export function createTextView({ heading, body, abbreviations }) {
  let shown = null; // the screen the view shows
  let newest = null; // the newest screen handed over
  let visible = false;
  let wholeSheet = false;

  // An element of the text view with its text, each abbreviation in it marked with the words it stands
  // for (a screen reader may say them; a pointer shows them).
  function written(tag, text) {
    const node = made(tag);
    for (const piece of abbreviatedPieces(text, abbreviations)) {
      if (typeof piece === "string") {
        node.append(piece);
      } else {
        const abbreviation = made("abbr", piece.letters);
        abbreviation.title = piece.words;
        node.append(abbreviation);
      }
    }
    return node;
  }

  // A field's value, its items as a list where it has more than one.
  function definition([, value, items]) {
    if (items && items.length > 1) {
      const node = made("dd");
      node.append(made("ul"));
      node.firstChild.append(...items.map((item) => written("li", item)));
      return node;
    }
    return written("dd", value);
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
        list.append(written("dt", label), definition(field));
        continue;
      }
      list = null;
      nodes.push(value ? written("p", value) : written(headingTag, label));
    }
    return nodes;
  }

  function sheetNodes(screen) {
    const nodes = [];
    for (const page of screen.document) {
      const pageHeading = made("h3", page.label);
      if (page.label === screen.label) {
        pageHeading.setAttribute("aria-current", "page");
      }
      nodes.push(pageHeading, ...fieldNodes(page.fields, "h4"));
    }
    return nodes;
  }

  function show(screen) {
    shown = screen;
    heading.textContent = screen.label || "KESTOVAR";
    const sheet = wholeSheet && screen.document.length > 0;
    const nodes = sheet ? sheetNodes(screen) : fieldNodes(screen.fields);
    if (screen.ways.length) {
      nodes.push(made("h3", "From here"), ...fieldNodes(screen.ways));
    }
    for (const line of screen.lines) {
      nodes.push(written("p", line));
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
