#!/usr/bin/env node
// The browser page beside js-dos, the way a DOS program is run in a browser today, in one run of Debian's
// Chromium (headless, no GPU): interleaved rounds, medians.
//
//   renderer memory (PSS of the tab's renderer, and its own part: anonymous and shared memory) at start:
//     the page on its title, js-dos with a mode 4 COM program of our own on its screen (the same program
//     bench/peer.sh hands DOSBox)
//   the page's renderer memory over 10,000 moves on the map (from the page's statistics hook)
//   the page's key to frame (a real key press to the frame drawn, and to the next animation frame) at
//     three canvas sizes, in both looks, with the canvas size the page's statistics name
//   the bytes a first visit and a second one fetch from a server that sends no validators
//
//   node bench/page/peer.mjs [WEB_BUILD_DIR]       (default build-web; ROUNDS=5, MOVES=10000;
//                                                  npm ci in bench/page first, which brings js-dos)

import { spawnSync } from "node:child_process";
import { existsSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve } from "node:path";
import { chromium } from "./chromium.mjs";

const here = import.meta.dirname;
const root = resolve(here, "../..");
if (process.argv[2] === "-h" || process.argv[2] === "--help") {
  console.log("usage: node bench/page/peer.mjs [WEB_BUILD_DIR]    (ROUNDS=5 MOVES=10000 by default)");
  process.exit(0);
}
const site = join(resolve(process.argv[2] ?? join(root, "build-web")), "site");
const jsDos = join(here, "node_modules/js-dos/dist");
const rounds = Number(process.env.ROUNDS ?? 5);
const moves = Number(process.env.MOVES ?? 10000);
for (const [what, path] of [
  ["Chromium (Debian's chromium)", chromium],
  ["the site (scripts/web)", join(site, "index.html")],
  ["js-dos (npm ci in bench/page)", join(jsDos, "js-dos.js")],
]) {
  if (!path || !existsSync(path)) {
    console.error(`bench/page/peer.mjs: ${what} is missing`);
    process.exit(1);
  }
}
const { chromium: playwright } = await import("playwright-core");

// The COM program of bench/peer.sh: mode 4, every pixel colour 1, then a key wait.
const probe = Buffer.from(
  "b80400cd10b800b88ec031ffb90020b85555f3abb43c31c9ba3301cd21720689c3b43ecd2131c0cd16b80300cd10b8004ccd21" +
    "524541445900",
  "hex",
);
const peerPage = `<!doctype html><html><head><meta charset="utf-8"><link rel="stylesheet" href="js-dos.css">
<script src="js-dos.js"></script></head><body style="margin:0">
<div id="dos" style="width:960px;height:720px"></div><script>
Dos(document.getElementById("dos"), {
  dosboxConf: "[sdl]\\nautolock=false\\n[mixer]\\nnosound=true\\n[autoexec]\\nmount c .\\nc:\\nPROBE.COM\\n",
  initFs: [{ path: "PROBE.COM", contents: new Uint8Array([${[...probe].join(",")}]) }],
  pathPrefix: "/js-dos/emulators/", autoStart: true, noCloud: true, kiosk: true, noNetworking: true,
  onEvent: (event, ci) => { if (event === "ci-ready") globalThis.peerCi = ci; },
});
</script></body></html>`;

// One server for both, counting the bytes it sends; like python3 -m http.server less its validators.
const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".css": "text/css",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};
let bytesSent = 0;
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
  let body;
  let file;
  if (path === "/js-dos/" || path === "/js-dos/index.html") {
    body = Buffer.from(peerPage);
    file = "index.html";
  } else {
    file = path.startsWith("/js-dos/") ? join(jsDos, path.slice(8)) : join(site, path === "/" ? "index.html" : path);
    if (!(file.startsWith(jsDos) || file.startsWith(site)) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    body = readFileSync(file);
  }
  bytesSent += body.length;
  response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
  response.end(body);
});
await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await playwright.launch({ executablePath: chromium, args: ["--no-sandbox"] });
const cdp = await browser.newBrowserCDPSession();
// The renderers of pages: each new window also starts one for the browser's own interface (its
// address bar's pop-up, run with --top-chrome-webui), which is no page's and is left out.
const isPageRenderer = (pid) => {
  try {
    return !readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").includes("--top-chrome-webui");
  } catch {
    return false;
  }
};
const renderers = async () =>
  (await cdp.send("SystemInfo.getProcessInfo")).processInfo
    .filter((p) => p.type === "renderer" && isPageRenderer(p.id))
    .map((p) => p.id);
// A field of smaps_rollup in MB, summed over the processes. Pss shares the pages of Chromium's own
// program among every process that maps them (other browsers on the machine too), so it moves with how
// many run; Pss_Anon and Pss_Shmem are the renderer's own memory, which the page's work decides.
const rollupMb = (pids, field) =>
  pids.reduce((sum, pid) => {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      return sum + Number(new RegExp(`^${field}:\\s+(\\d+)`, "m").exec(rollup)[1]);
    } catch {
      return sum;
    }
  }, 0) / 1024;
const pssMb = (pids) => rollupMb(pids, "Pss");
const ownMb = (pids) => rollupMb(pids, "Pss_Anon") + rollupMb(pids, "Pss_Shmem");

// A new tab in a context of its own: the renderers that may be its own (the browser may hand it the spare
// renderer it keeps started, older than the tab) and those its context started.
async function openTab(url, viewport, ready) {
  const context = await browser.newContext({ viewport, serviceWorkers: "block" });
  const before = new Set(await renderers());
  const page = await context.newPage();
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(ready, null, { timeout: 60000, polling: 10 });
  const loadMs = Date.now() - started;
  const candidates = await renderers();
  const all = candidates.filter((pid) => !before.has(pid));
  return { context, page, candidates, all, loadMs };
}
// Each candidate's memory now: pid → { pss, own }.
const sample = (pids) => new Map(pids.map((pid) => [pid, { pss: pssMb([pid]), own: ownMb([pid]) }]));
// Which candidate is the tab's renderer: the one whose memory grows when the tab holds 64 MB for a moment
// (asked once its figures are taken, which the probe would disturb).
async function tabRenderer(tab) {
  const before = sample(tab.candidates);
  await tab.page.evaluate(() => {
    globalThis.benchProbe = new Uint8Array(64 << 20).fill(1);
  });
  const after = sample(tab.candidates);
  await tab.page.evaluate(() => delete globalThis.benchProbe);
  const growth = (pid) => (after.get(pid)?.own ?? 0) - (before.get(pid)?.own ?? 0);
  return tab.candidates.reduce((a, b) => (growth(a) >= growth(b) ? a : b));
}
const pageReady = () => globalThis.kestovarPage?.stats.waiting && kestovarPage.stats.firstPresentMs != null;
const peerReady = () => globalThis.peerCi?.width() === 320;
const settled = (page) =>
  page.waitForFunction(() => {
    const s = kestovarPage.stats;
    return s.waiting && s.keysTaken === s.keysSent;
  });
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const figures = { page: [], peer: [], pageOwn: [], peerOwn: [], pageAll: [], peerAll: [], pageLoad: [], peerLoad: [] };
for (let round = 0; round < rounds; round++) {
  for (const which of round % 2 ? ["peer", "page"] : ["page", "peer"]) {
    const tab =
      which === "page"
        ? await openTab(`${origin}/`, { width: 1024, height: 800 }, pageReady)
        : await openTab(`${origin}/js-dos/`, { width: 1024, height: 800 }, peerReady);
    await pause(1000); // the screen up for a while, as bench/peer.sh leaves DOSBox's
    const now = sample(tab.candidates);
    const all = pssMb(tab.all);
    const own = now.get(await tabRenderer(tab));
    figures[which].push(own.pss);
    figures[`${which}Own`].push(own.own);
    figures[`${which}All`].push(all);
    figures[`${which}Load`].push(tab.loadMs);
    await tab.context.close();
  }
}

// Key to frame at three canvas sizes (the screen's box, in CSS pixels at a device pixel ratio of 1).
const canvasSizes = [
  [733, 550],
  [1213, 910],
  [1373, 1030],
];
const keyToFrame = [];
for (const look of ["sharp", "crt"]) {
  for (const [width, height] of canvasSizes) {
    // The bar below the screen is about 50 pixels high.
    const tab = await openTab(`${origin}/`, { width: width + 40, height: height + 60 }, pageReady);
    await tab.page.selectOption("#look", look);
    await tab.page.focus("#screen-area");
    await tab.page.keyboard.press("Enter");
    await settled(tab.page);
    const box = await tab.page.evaluate(() => {
      const shown = document.getElementById("screen").getBoundingClientRect();
      return [Math.round(shown.width), Math.round(shown.height)];
    });
    const first = await tab.page.evaluate(() => kestovarPage.stats.keyToPresentMs.length);
    for (let k = 0; k < 60; k++) {
      await tab.page.keyboard.press(k % 2 ? "ArrowLeft" : "ArrowRight");
      await settled(tab.page);
      await tab.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
    }
    const stats = await tab.page.evaluate(() => kestovarPage.stats);
    // The page's own figures for the canvas the keys were drawn into.
    // (a page without them: the canvas's backing, from the element)
    const canvas = stats.drawn
      ? stats.drawn.canvas.join("x")
      : await tab.page.evaluate(() => ["width", "height"].map((k) => document.getElementById("screen")[k]).join("x"));
    const atSize = stats.byCanvas?.[canvas] ?? { keyToPresentMs: [] };
    keyToFrame.push({
      look,
      box,
      canvas,
      keys: atSize.keyToPresentMs.length,
      present: median(stats.keyToPresentMs.slice(first)),
      paint: median(stats.keyToPaintMs.slice(first)),
    });
    await tab.context.close();
  }
}

// Memory over the moves: the map, Right and Left in turn; beside it, for scale, the same key presses on a
// page of nothing but a key listener, which is what the browser's own handling of them costs.
const memory = [];
const ownMemory = [];
const controlPage = "<!doctype html><title>keys</title><script>addEventListener('keydown', () => {});</script>";
for (const control of [false, true]) {
  const tab = control
    ? await openTab(`data:text/html,${encodeURIComponent(controlPage)}`, { width: 1024, height: 800 }, () => true)
    : await openTab(`${origin}/`, { width: 1024, height: 800 }, pageReady);
  if (!control) {
    await tab.page.keyboard.press("Enter");
    await settled(tab.page);
  }
  await pause(500);
  const samples = [sample(tab.candidates)];
  for (let k = 1; k <= moves; k++) {
    await tab.page.keyboard.press(k % 2 ? "ArrowRight" : "ArrowLeft");
    if (k % 2500 === 0 || k === moves) {
      if (!control) {
        await settled(tab.page);
      }
      await pause(500);
      samples.push(sample(tab.candidates));
    }
  }
  const pid = await tabRenderer(tab);
  memory.push(samples.map((at) => at.get(pid).pss));
  ownMemory.push(samples.map((at) => at.get(pid).own));
  await tab.context.close();
}

// The tab's processor use on an idle map after a bell, as a share of one core: its renderer, and the GPU
// process and audio service that work for it.
let idle;
{
  const tab = await openTab(`${origin}/`, { width: 1024, height: 800 }, pageReady);
  await tab.page.keyboard.press("Enter");
  await tab.page.keyboard.press("x");
  await settled(tab.page);
  await tab.page.waitForFunction(() => kestovarPage.audioState() !== "running", null, { timeout: 10000 });
  await pause(500);
  const sample = async () => (await cdp.send("SystemInfo.getProcessInfo")).processInfo;
  const seconds = 10;
  const before = await sample();
  await pause(seconds * 1000);
  const after = await sample();
  idle = 0;
  for (const process of after.filter((p) => /renderer|gpu|audio/i.test(p.type))) {
    const earlier = before.find((p) => p.id === process.id);
    idle += (100 * (process.cpuTime - (earlier ? earlier.cpuTime : 0))) / seconds;
  }
  await tab.context.close();
}

// Bytes: a first visit (the service worker installed once the page has its files) and a second one.
const bytes = {};
{
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  bytesSent = 0;
  await page.goto(`${origin}/`);
  await page.waitForFunction(pageReady);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  bytes.first = bytesSent;
  bytesSent = 0;
  await page.reload();
  await page.waitForFunction(pageReady);
  await pause(1000);
  bytes.second = bytesSent;
  await context.close();
}
await browser.close();
server.close();

const mb = (value) => `${value.toFixed(1)} MB`;
const pageStart = median(figures.page);
const peerStart = median(figures.peer);
const version = spawnSync(chromium, ["--version"], { encoding: "utf8" }).stdout.trim();
console.log(`The page beside js-dos 8.4.1, ${version}, headless, ${rounds} interleaved rounds, medians`);
console.log("");
console.log("| measure | the page | js-dos | ratio |");
console.log("|---|---|---|---|");
console.log(
  `| the tab's renderer memory (PSS) at start | ${mb(pageStart)} | ${mb(peerStart)} | ${(pageStart / peerStart).toFixed(2)} × |`,
);
console.log(
  `| the tab's renderer's own memory (its PSS less Chromium's program: Pss_Anon + Pss_Shmem) at start | ` +
    `${mb(median(figures.pageOwn))} | ${mb(median(figures.peerOwn))} | ` +
    `${(median(figures.pageOwn) / median(figures.peerOwn)).toFixed(2)} × |`,
);
console.log(
  `| memory (PSS) of every renderer the new tab's context started, at start | ` +
    `${mb(median(figures.pageAll))} | ${mb(median(figures.peerAll))} | ` +
    `${(median(figures.pageAll) / median(figures.peerAll)).toFixed(2)} × |`,
);
console.log(
  `| load to the first screen | ${median(figures.pageLoad)} ms | ${median(figures.peerLoad)} ms | ` +
    `${(median(figures.pageLoad) / median(figures.peerLoad)).toFixed(2)} × |`,
);
console.log("");
console.log(
  "| after N moves | the page's renderer (PSS) | its own memory | a page of only a key listener (PSS) | its own memory |",
);
console.log("|---|---|---|---|---|");
const growth = (row, i) => `${mb(row[i])} (${((100 * row[i]) / row[0] - 100).toFixed(1)} %)`;
memory[0].forEach((value, i) => {
  console.log(
    `| ${Math.min(i * 2500, moves)} | ${growth(memory[0], i)} | ${growth(ownMemory[0], i)} | ` +
      `${growth(memory[1], i)} | ${growth(ownMemory[1], i)} |`,
  );
});
console.log("");
console.log("| look | screen box | canvas (the page's statistics) | key → frame drawn | key → next animation frame |");
console.log("|---|---|---|---|---|");
for (const row of keyToFrame) {
  console.log(
    `| ${row.look} | ${row.box.join("×")} | ${row.canvas} (${row.keys} keys) | ${row.present.toFixed(2)} ms | ` +
      `${row.paint.toFixed(2)} ms |`,
  );
}
console.log("");
console.log(
  `processor use of the tab on an idle map after a bell: ${idle.toFixed(2)} % of a core over 10 s ` +
    "(its renderer, the GPU process and the audio service)",
);
console.log(
  `bytes from a server with no validators: first visit ${bytes.first}, second visit ${bytes.second} ` +
    `(the service worker's update check of sw.js)`,
);
