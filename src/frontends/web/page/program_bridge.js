// What the program talks to: the object it is handed as Module.page, whose calls come from
// web_front_end.cpp (each EM_JS there names the one it makes). It only passes them on to the page's parts.

import { record, recordKeyTime } from "./statistics.js";
import { offerStartAgain } from "./controls.js";
import { afterQuiet } from "./speech.js";

const itemsOf = (items) => items.split("\n").slice(0, -1);

// parts: { statistics, status, input, screen, bell, speech, links, places, abbreviations (filled as the
// program offers them), textView, applicationName, placesOffered() (once the program has offered every
// place), dataFiles(), dropDataFiles() }.
export function createBridge(parts) {
  const { statistics, status, input, screen, bell, speech, links, places, abbreviations, textView, applicationName } =
    parts;
  // The screen being handed over: { label, spoken, reason, place, page, fields, ways, lines, document }.
  let described = null;
  // The tab's title, the page's address and the Text view while it is hidden (when only a screen reader
  // reads it, once the keys pause) follow the screen once the keys pause, as the live region does: a run
  // of keys renames the tab, rewrites its history entry and rebuilds the view once, not at every key (each
  // costs the browser more than drawing the frame, and a renamed tab memory it keeps for a while).
  let followed = null;

  function retitle() {
    document.title = followed.label ? `KESTOVAR \u2014 ${followed.label}` : "KESTOVAR";
  }

  const caughtUp = afterQuiet(() => {
    statistics.following = false;
    textView.catchUp();
    retitle();
    applicationName.show(followed.label, followed.place);
    links.shown(followed.place, followed.page);
  });
  function follow(screenNow) {
    followed = screenNow;
    statistics.following = true;
    caughtUp.restart();
  }

  function noteFrame() {
    const now = performance.now();
    statistics.presents++;
    if (statistics.firstPresentMs === null) {
      statistics.firstPresentMs = now;
      status.loaded();
    }
    const sentAt = input.takeKeySentAt();
    if (sentAt !== null) {
      const size = screen.canvasSize();
      recordKeyTime(statistics, "keyToPresentMs", size, now - sentAt);
      requestAnimationFrame(() => recordKeyTime(statistics, "keyToPaintMs", size, performance.now() - sentAt));
    }
  }

  return {
    start(program) {
      bell.setTone(program.bell);
      input.start(program);
    },
    present(buffer, offset, width, height, top, count) {
      screen.present(buffer, offset, width, height, top, count);
      noteFrame();
    },
    takeInput: () => input.take(),
    waitForInput: (resume) => input.waitForInput(resume),
    tookKey(character, scanCode) {
      record(statistics.lastTaken, [character, scanCode]);
    },
    bell: () => bell.ring(),
    offerPlace(code, name) {
      places.push({ code, name });
    },
    offerAbbreviation(letters, words) {
      abbreviations.push({ letters, words });
    },
    describe: {
      begin(label, spoken, reason, place, page) {
        described = { label, spoken, reason, place, page, fields: [], ways: [], lines: [], document: [] };
      },
      // items: a listed value's items, each ended by a line break; empty for a value that is no list.
      field(label, value, items) {
        described.fields.push([label, value, itemsOf(items)]);
      },
      way(label, value) {
        described.ways.push([label, value, []]);
      },
      line(text) {
        described.lines.push(text);
      },
      // A page of the whole the screen is part of (a sheet), then its fields.
      page(label) {
        described.document.push({ label, fields: [] });
      },
      pageField(label, value, items) {
        described.document.at(-1).fields.push([label, value, itemsOf(items)]);
      },
      end() {
        const screenNow = described;
        described = null;
        if (places.length > 0) {
          parts.placesOffered();
        }
        speech.announce(screenNow.spoken, screenNow.reason);
        textView.follow(screenNow);
        follow(screenNow);
        links.followLinkAtLoad();
      },
    },
    // The end of the run: said through the status region after the closing screen's words.
    finish(code) {
      screen.keepFrame();
      input.end();
      statistics.status = code;
      speech.flush();
      // The closing screen's title at once; the address no longer names a place.
      caughtUp.cancel();
      statistics.following = false;
      textView.catchUp();
      retitle();
      applicationName.show("", -1);
      links.finish();
      status.set(code === 0 ? "The program has ended." : `The program has ended (status ${code}).`);
      offerStartAgain();
    },
    dataFiles: parts.dataFiles,
    dropDataFiles: parts.dropDataFiles,
    refuseDataFile(name, reason) {
      status.add(`${name} was refused: ${reason}; the program goes on without it.`);
    },
  };
}
