// The page's composition: it makes the page's parts, starts the program with its files, and hands the
// program the object it talks to (Module.page, program_bridge.js). The served page fetches the program
// and its six data files from beside it; the single-file page carries them.

import { createAllStates } from "./all_states.js";
import { createApplicationName } from "./application_name.js";
import { compileProgram, defaultFetchLimitMs, fetchDataFile } from "./data.js";
import { element } from "./dom.js";
import { setUpFullscreen } from "./fullscreen.js";
import { createGoToState } from "./go_to_state.js";
import { createInputQueue } from "./input_queue.js";
import { listenToKeys, pcKeyFor } from "./keyboard.js";
import { createLinks } from "./links.js";
import { listenToPad } from "./pad.js";
import { keepForOffline } from "./offline.js";
import { listenToPointer } from "./pointer.js";
import { createBridge } from "./program_bridge.js";
import { createScreen, fitBox, prescaleOf } from "./screen.js";
import { createBell } from "./bell.js";
import { createSpeech } from "./speech.js";
import { createStatistics } from "./statistics.js";
import { createStatus } from "./status.js";
import { createTextView } from "./text_view.js";
import { setUpControls } from "./controls.js";

function focusApplication() {
  const area = element("screen-area");
  if (document.activeElement !== area) {
    area.focus({ preventScroll: true });
  }
}

// The program's code and data: { compiled (a promise of the WebAssembly module), files (a promise of the
// data files, each { name, bytes } or { name, problem }) }.
function siteFiles(dataNames) {
  const limit = Number(new URLSearchParams(location.search).get("fetch-limit-ms")) || defaultFetchLimitMs;
  return {
    compiled: compileProgram("kestovar.wasm", limit),
    files: Promise.all(dataNames.map((name) => fetchDataFile(name, limit))),
  };
}

function embeddedFiles(embedded) {
  return {
    compiled: WebAssembly.compile(embedded.program),
    files: Promise.resolve(embedded.files.map(([name, bytes]) => ({ name, bytes }))),
  };
}

// The single-file page carries the project's icon for its tab; the served page links to it.
function showIcon(bytes) {
  const link = document.createElement("link");
  link.rel = "icon";
  link.type = "image/png";
  link.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
  document.head.append(link);
}

// createProgram: the program's factory (the Emscripten build's); then dataNames for the served page, or
// embedded ({ program, files: [[name, bytes]], icon }, as bytes) for the single-file page.
export function startPage({ createProgram, dataNames, embedded }) {
  const statistics = createStatistics();
  const status = createStatus(element("status"));
  const input = createInputQueue(statistics);
  const bell = createBell(statistics);
  const allowSound = () => bell.allow();
  const area = element("screen-area");
  const canvas = element("screen");
  const screen = createScreen(
    { box: element("screen-box"), canvas, glow: element("screen-glow"), mask: element("screen-mask") },
    statistics,
  );
  listenToKeys({ area, input, allowSound });
  listenToPointer({ canvas, screen, input, allowSound, focusApplication });
  listenToPad({ pad: element("pad"), input, allowSound });
  setUpFullscreen(element("fullscreen"));
  const abbreviations = [];
  const textView = createTextView({
    heading: element("screen-heading"),
    body: element("screen-body"),
    abbreviations,
  });
  setUpControls(screen, textView, (look) => input.whenRunning((running) => running.setContrast(look === "contrast")));
  const speech = createSpeech(element("spoken"), statistics);
  const places = [];
  let program = null;
  input.whenRunning((handedOver) => {
    program = handedOver;
  });
  const goTo = (place, page) => {
    statistics.gotos.push([place, page]);
    input.whenRunning(() => input.sendGoTo(place, page));
  };
  const links = createLinks({ places, findPlace: (name) => program.findPlace(name), goTo });
  const goToState = createGoToState({
    input: element("goto-input"),
    list: element("goto-list"),
    status: element("goto-status"),
    places,
    matchPlaces: (text) => program.matchPlaces(text),
    findPlace: (text) => program.findPlace(text),
    longestQuery: () => program.longestQuery,
    choose(place) {
      goTo(place, 0);
      // The map is the program's again: its keys go on from the place chosen.
      focusApplication();
    },
  });
  const allStates = createAllStates({
    details: element("all-states"),
    list: element("all-states-list"),
    places,
    focusApplication,
  });
  // The program's keys go to the application, which a screen reader passes them to as they are typed.
  focusApplication();

  const { compiled, files } = embedded ? embeddedFiles(embedded) : siteFiles(dataNames);
  if (embedded) {
    showIcon(embedded.icon);
  }
  let dataFiles = [];
  const bridge = createBridge({
    statistics,
    status,
    input,
    screen,
    bell,
    speech,
    links,
    places,
    abbreviations,
    textView,
    applicationName: createApplicationName(area),
    placesOffered: () => allStates.fill(),
    dataFiles: () => dataFiles,
    dropDataFiles: () => {
      dataFiles = [];
    },
  });
  const stopped = (what) => status.set(`The program stopped: ${what}`);
  Promise.all([compiled, files])
    .then(([module, got]) => {
      // Once the page has its files, the service worker can keep them from the browser's cache rather
      // than fetch them again.
      if (!embedded) {
        keepForOffline();
      }
      for (const file of got) {
        if (file.bytes) {
          dataFiles.push([file.name, file.bytes]);
        } else {
          status.add(`${file.problem}; the program goes on without it.`);
        }
      }
      return createProgram({
        page: bridge,
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(module, imports).then(
            (instance) => receive(instance, module),
            (error) => stopped(error.message),
          );
          return {};
        },
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: stopped,
      });
    })
    .catch((error) => stopped(error?.message ?? String(error)));
  document.documentElement.dataset.started = "";

  // The page's hook for its browser test and benchmarks; nothing of the page's own reads it.
  globalThis.kestovarPage = Object.freeze({
    stats: statistics,
    framePixels: () => screen.frame(),
    present: (rgba, width, height) => screen.present(rgba.buffer, rgba.byteOffset, width, height),
    look: () => screen.look(),
    audioState: () => bell.state(),
    pcKeyFor: (press, layoutMap) => pcKeyFor(program.mapKey, press, layoutMap),
    matchesFor: (text) => goToState.matchesFor(text),
    fitBox,
    prescaleOf,
    deviceBox: () => screen.deviceBox(),
  });
}
