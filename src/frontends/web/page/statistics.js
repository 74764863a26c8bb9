// The page's figures, for the browser test and the benchmarks: frames shown, how long keys took to show
// (at each size of the canvas they were drawn into), what was sent to the program and what it took.
// Nothing the page does depends on them.

const kept = 256;
// The canvas sizes whose figures are kept: the latest ones.
const keptSizes = 8;

export function createStatistics() {
  return {
    presents: 0,
    composed: 0,
    firstPresentMs: null,
    keysSent: 0,
    keysTaken: 0,
    pointersSent: 0,
    pointersTaken: 0,
    lastPointers: [],
    lastKeys: [],
    lastTaken: [],
    waiting: false,
    // The tab's title and the address wait for the keys to pause.
    following: false,
    bells: 0,
    tones: 0,
    status: null,
    keyToPresentMs: [],
    keyToPaintMs: [],
    // The last frame drawn: the box and the canvas in device pixels, and how many of its rows.
    drawn: null,
    // By the canvas's size ("960x600"): { keyToPresentMs, keyToPaintMs } of the keys shown at that size.
    byCanvas: {},
    liveChanges: 0,
    gotos: [],
  };
}

// The lists keep only their latest entries, so that a long session does not grow them without end.
export function record(list, value) {
  list.push(value);
  if (list.length > kept) {
    list.shift();
  }
}

// A key's time to its frame (which) at the canvas size [width, height], in the size's own figures too.
export function recordKeyTime(statistics, which, canvasSize, ms) {
  record(statistics[which], ms);
  const size = canvasSize.join("x");
  if (!(size in statistics.byCanvas)) {
    const sizes = Object.keys(statistics.byCanvas);
    if (sizes.length >= keptSizes) {
      delete statistics.byCanvas[sizes[0]];
    }
    statistics.byCanvas[size] = { keyToPresentMs: [], keyToPaintMs: [] };
  }
  record(statistics.byCanvas[size][which], ms);
}
