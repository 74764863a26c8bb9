// What the browser tests share: where the builds are, the native program's screenshots and words to hold
// the page against, a server for the site on 127.0.0.1, Debian's Chromium driven by Playwright, and the
// page's own hook (globalThis.kestovarPage) to wait on.
//
// Where things are, by default relative to the project root:
//   KESTOVAR_NATIVE   the native program            build/kestovar
//   KESTOVAR_DATA     its data folder               build/data
//   KESTOVAR_WEB      the browser build's folder    build-web (site/ and single/ inside)
//   KESTOVAR_WEB_OUT  pictures of mismatches        KESTOVAR_WEB/test-output
//   CHROMIUM          the browser                   the first of chromium, chromium-browser on PATH

import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { delimiter, dirname, extname, join, resolve } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";

import { padPress } from "../../../src/frontends/web/page/pad.js";
import { decodePng, encodePng } from "./png.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../../..");
const fromRoot = (value, fallback) => resolve(root, value ?? fallback);
export const nativeProgram = fromRoot(process.env.KESTOVAR_NATIVE, "build/kestovar");
export const dataDir = fromRoot(process.env.KESTOVAR_DATA, "build/data");
export const webDir = fromRoot(process.env.KESTOVAR_WEB, "build-web");
export const siteDir = join(webDir, "site");
export const singlePage = join(webDir, "single", "kestovar.html");
export const outDir = fromRoot(process.env.KESTOVAR_WEB_OUT, join(webDir, "test-output"));
export const dataNames = [
  "kestovar.dat",
  "kestovar.000",
  "kestovar.001",
  "kestovar.002",
  "kestovar.003",
  "kestovar.004",
];

function findOnPath(names) {
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of names) {
      const candidate = join(dir, name);
      try {
        if (statSync(candidate).isFile()) {
          return candidate;
        }
      } catch {
        // not in this folder
      }
    }
  }
  return null;
}

export const chromiumPath = process.env.CHROMIUM || findOnPath(["chromium", "chromium-browser"]);

// Why the browser tests cannot run here, or false: node:test skips them with the reason.
export function missing() {
  if (!chromiumPath) {
    return "no Chromium found (chromium or chromium-browser on PATH, or $CHROMIUM): install Debian's chromium";
  }
  for (const [what, path] of [
    ["the native program", nativeProgram],
    ["the data folder", dataDir],
    ["the served page (run scripts/web)", join(siteDir, "index.html")],
    ["the single-file page (run scripts/web)", singlePage],
  ]) {
    if (!existsSync(path)) {
      throw new Error(`${what} is missing: ${path}`);
    }
  }
  return false;
}

// The suite's Chromium, a server of the site and, for a suite that asks, a desktop-sized context without
// the service worker (whose kept copies would answer in place of the test's routes): made before the
// suite's tests and closed after them, on the object returned.
export function useSite({ desktop = false } = {}) {
  const site = {};
  before(async () => {
    site.server = await serve(siteDir);
    site.browser = await launchBrowser();
    if (desktop) {
      site.desktop = await site.browser.newContext({ viewport: { width: 1024, height: 800 }, serviceWorkers: "block" });
    }
  });
  after(
    async () => {
      await site.browser?.close();
      site.server?.stop();
    },
    { timeout: 60000 },
  );
  return site;
}

// A phone held sideways: a touch screen, twice as many device pixels as CSS pixels.
export const phone = {
  serviceWorkers: "block",
  viewport: { width: 900, height: 420 },
  hasTouch: true,
  isMobile: true,
  deviceScaleFactor: 2,
};

// A key press as the page names it for the program's mapping: the key alone, or with the modifiers and
// lock states given.
export const press = (code, key, modifiers = {}) => ({ ...padPress(code), key, ...modifiers });

export async function launchBrowser(args = []) {
  const { chromium } = await import("playwright-core");
  return chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox", ...args] });
}

// ---------------------------------------------------------------------------------------------------------
// The native program's screenshots and words.

let shots = 0;
function workDir() {
  const dir = join(outDir, "native", String(process.pid));
  mkdirSync(dir, { recursive: true });
  return dir;
}

// 3: the scripted keys ran out while the program waited for the next; 0: it ended.
function runNative(args, statuses = [0, 3]) {
  const run = spawnSync(nativeProgram, ["--frontend", "headless", ...args], { encoding: "utf8" });
  if (!statuses.includes(run.status)) {
    throw new Error(`the native program exited ${run.status}: ${run.stderr}`);
  }
}

// The headless program's screen after the tokens (its script's keys and events), and its bells.
export function nativeShot(tokens, data = dataDir, statuses = undefined) {
  const base = join(workDir(), `shot-${shots++}`);
  rmSync(`${base}.png`, { force: true });
  runNative(
    ["--data-dir", data, "--keys", tokens.join(" "), "--screenshot", `${base}.png`, "--trace", `${base}.trace`],
    statuses,
  );
  const bells = readFileSync(`${base}.trace`, "utf8")
    .split("\n")
    .filter((line) => line === "bell").length;
  return { picture: decodePng(readFileSync(`${base}.png`)), bells };
}

// The headless program's first screen with one data file taken away, which it reports (status 1).
export function nativeShotWithout(missingFile) {
  const partial = join(workDir(), `without-${missingFile}`);
  rmSync(partial, { recursive: true, force: true });
  mkdirSync(partial, { recursive: true });
  for (const file of dataNames.filter((name) => name !== missingFile)) {
    writeFileSync(join(partial, file), readFileSync(join(dataDir, file)));
  }
  return nativeShot([], partial, [1]).picture;
}

// What the native program would say after each key: the "say" lines of its trace, grouped by the key they
// follow, each group as one utterance (sentences begun with a capital and ended with a full stop, as the
// announcer's spoken text is).
export function nativeSaid(tokens) {
  const trace = join(workDir(), `said-${shots++}.trace`);
  runNative(["--data-dir", dataDir, "--keys", tokens.join(" "), "--trace", trace]);
  const groups = [[]];
  for (const line of readFileSync(trace, "utf8").split("\n")) {
    if (line.startsWith("key ")) {
      groups.push([]);
    } else if (line.startsWith("say ")) {
      groups.at(-1).push(line.slice(4));
    }
  }
  const sentence = (s) => s.charAt(0).toUpperCase() + s.slice(1) + (/[.!?]$/.test(s) ? "" : ".");
  return groups.map((sentences) => sentences.map(sentence).join(" "));
}

// ---------------------------------------------------------------------------------------------------------
// The site.

const mimeTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

// A static server of the folder on 127.0.0.1, as plain as they come: no validators, no caching headers.
// answer(path, request) may answer a request itself (returning true).
export function serve(dir, answer = () => false) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    requests.push(path);
    if (answer(path, request, response)) {
      return;
    }
    const file = join(dir, path === "/" ? "index.html" : path);
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": mimeTypes[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  return new Promise((ready) =>
    server.listen(0, "127.0.0.1", () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      server.requests = requests;
      // Closed with the connections the browser keeps open, which would otherwise keep the test's
      // process alive after its last test.
      server.stop = () => {
        server.close();
        server.closeAllConnections();
      };
      ready(server);
    }),
  );
}

export const local = (url) =>
  url.protocol === "data:" || url.protocol === "blob:" || (url.protocol === "http:" && url.hostname === "127.0.0.1");

// Every request a page makes is looked at: those the test allows go on, anything else is stopped and
// listed, for the test to hold against nothing.
export function guardRequests(context, allowed = local) {
  const strays = [];
  context.route("**/*", (route) => {
    const url = route.request().url();
    if (allowed(new URL(url))) {
      route.continue();
    } else {
      strays.push(url);
      route.abort();
    }
  });
  return strays;
}

// ---------------------------------------------------------------------------------------------------------
// The page.

// Waits for a condition in the page, failing with what was awaited rather than a bare timeout.
export async function waitFor(page, condition, argument, what, timeout = 10000) {
  try {
    await page.waitForFunction(condition, argument, { timeout });
  } catch (error) {
    throw new Error(`waited in vain for ${what}: ${error.message.split("\n")[0]}`, { cause: error });
  }
}

export const titleShown = () => globalThis.kestovarPage?.stats.firstPresentMs != null && kestovarPage.stats.waiting;

// A new page at the address, once it shows the title picture and waits for a key; its errors are kept in
// page.kestovarErrors.
export async function openPage(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") {
      errors.push(message.text());
    }
  });
  page.kestovarErrors = errors;
  await page.goto(url);
  await waitFor(page, titleShown, null, "the title picture");
  return page;
}

// Resolves when the page has sent the program at least `sent` keys and `pointed` pointer events, the
// program has taken every one sent to it and waits for the next (or has ended), and the tab's title and
// address have followed the screen.
export function settle(page, sent = 0, pointed = 0) {
  return waitFor(
    page,
    ([sent, pointed]) => {
      const s = globalThis.kestovarPage?.stats;
      return (
        s !== undefined &&
        s.keysSent >= sent &&
        s.pointersSent >= pointed &&
        !s.following &&
        ((s.waiting && s.keysTaken === s.keysSent && s.pointersTaken === s.pointersSent) || s.status !== null)
      );
    },
    [sent, pointed],
    `the program to take ${sent || "its"} keys and ${pointed || "its"} pointer events`,
  );
}

// The page past its title, on the map.
export async function openOnMap(context, url) {
  const page = await openPage(context, url);
  await page.keyboard.press("Enter");
  await settle(page, 1);
  return page;
}

export const nextFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// Where on the page the middle of a screen pixel is shown.
export function pagePointOf(page, x, y) {
  return page.evaluate(
    ([x, y]) => {
      const box = document.getElementById("screen").getBoundingClientRect();
      const frame = kestovarPage.framePixels();
      return {
        x: box.left + ((x + 0.5) * box.width) / frame.width,
        y: box.top + ((y + 0.5) * box.height) / frame.height,
      };
    },
    [x, y],
  );
}

async function framePicture(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const frame = kestovarPage.framePixels();
    const pixels = frame.data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return { width: frame.width, height: frame.height, base64: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(base64, "base64") };
}

// The page's frame must be the headless program's picture, pixel for pixel; a mismatch leaves the
// browser's picture in the output folder.
export async function expectScreen(page, expected, name) {
  const actual = await framePicture(page);
  if (actual.width !== expected.width || actual.height !== expected.height) {
    throw new Error(
      `${name}: the frame is ${actual.width}x${actual.height}, ` +
        `the headless screen ${expected.width}x${expected.height}`,
    );
  }
  let differing = 0;
  let first = -1;
  for (let i = 0; i < actual.rgba.length; i += 4) {
    if (actual.rgba.readUInt32BE(i) !== expected.rgba.readUInt32BE(i)) {
      differing++;
      first = first < 0 ? i / 4 : first;
    }
  }
  if (differing > 0) {
    mkdirSync(outDir, { recursive: true });
    const file = join(outDir, `${name.replace(/[^a-z0-9]+/gi, "-").replace(/^-|-$/g, "")}-ACTUAL.png`);
    writeFileSync(file, encodePng(actual));
    throw new Error(
      `${name}: ${differing} pixels differ from the headless screen, the first at ` +
        `(${first % actual.width}, ${Math.floor(first / actual.width)}); the browser's picture is in ${file}`,
    );
  }
}

// The browser's key names for the native program's tokens, and the touch pad's button for each.
export const keyboardKeys = {
  Up: "ArrowUp",
  Down: "ArrowDown",
  Left: "ArrowLeft",
  Right: "ArrowRight",
  Home: "Home",
  End: "End",
  PgUp: "PageUp",
  PgDn: "PageDown",
  Enter: "Enter",
  Esc: "Escape",
  "char:x": "x",
};
export const padButtons = {
  Up: "Up",
  Down: "Down",
  Left: "Left",
  Right: "Right",
  Home: "Home (up-left)",
  End: "End (down-left)",
  PgUp: "PgUp (previous page)",
  PgDn: "PgDn (next page)",
  Enter: "Enter",
  Esc: "Esc",
};

export async function screenshotTo(page, name, options = {}) {
  mkdirSync(outDir, { recursive: true });
  await page.screenshot({ path: join(outDir, name), ...options });
}

export { decodePng, extname };
