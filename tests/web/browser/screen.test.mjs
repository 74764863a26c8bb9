// The screen on the page: its 4:3 box laid out before the first frame and following the window, the frame
// drawn a whole number of times its size and scaled by the compositor, the sharp look's even pixels, the
// CRT look's scanlines, the look remembered, only the rows a key changed drawn again, and nothing drawn
// while nothing changes.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  decodePng,
  expectScreen,
  missing,
  nativeShot,
  nextFrames,
  openOnMap,
  openPage,
  screenshotTo,
  settle,
  waitFor,
  useSite,
} from "../lib/harness.mjs";

// A row or column of the screen as the browser shows it (compositor included): the red channel of each
// device pixel along it.
async function shownLine(page, { row, column }) {
  const box = await page.evaluate(() => {
    const shown = document.getElementById("screen").getBoundingClientRect();
    return { x: shown.left, y: shown.top, width: shown.width, height: shown.height };
  });
  const clip =
    row !== undefined
      ? { x: box.x, y: box.y + row * box.height, width: box.width, height: 1 }
      : { x: box.x + column * box.width, y: box.y, width: 1, height: box.height };
  const png = decodePng(await page.screenshot({ clip }));
  const line = [];
  for (let i = 0; i < png.width * png.height; i++) {
    line.push(png.rgba[i * 4]);
  }
  return { line, box };
}

const present = (page, fill) =>
  page.evaluate((fill) => {
    const pixels = new Uint8Array(320 * 200 * 4);
    for (let i = 0; i < 320 * 200; i++) {
      const on = fill === "white" || (fill === "stripes" && i % 2 === 0) ? 255 : 0;
      pixels.set([on, on, on, 255], i * 4);
    }
    kestovarPage.present(pixels, 320, 200);
  }, fill);

// Where the canvas differs from the frame the program handed over: each pixel of the frame against the
// middle of the block of canvas pixels it was enlarged into. Returns the count and the first.
const canvasAgainstFrame = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const shown = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const frame = kestovarPage.framePixels();
    const across = canvas.width / frame.width;
    const down = canvas.height / frame.height;
    let differing = 0;
    let first = null;
    for (let y = 0; y < frame.height; y++) {
      for (let x = 0; x < frame.width; x++) {
        const at = (Math.floor((y + 0.5) * down) * canvas.width + Math.floor((x + 0.5) * across)) * 4;
        const want = (y * frame.width + x) * 4;
        if ([0, 1, 2].some((c) => shown[at + c] !== frame.data[want + c])) {
          differing++;
          first ??= [x, y];
        }
      }
    }
    return { differing, first, rows: kestovarPage.stats.drawn.rows };
  });

const skip = missing();
describe("screen", { skip }, () => {
  const site = useSite({ desktop: true });

  test("the 4:3 box is laid out before the first frame, and nothing on the page moves after it", async () => {
    const page = await site.desktop.newPage();
    await page.addInitScript(() => {
      globalThis.shifts = [];
      new PerformanceObserver((list) => globalThis.shifts.push(...list.getEntries().map((e) => e.value))).observe({
        type: "layout-shift",
        buffered: true,
      });
    });
    await page.goto(site.server.url);
    const before = await page.evaluate(() => {
      const box = document.getElementById("screen-box").getBoundingClientRect();
      return [box.width, box.height];
    });
    await waitFor(page, () => globalThis.kestovarPage?.stats.firstPresentMs != null, null, "the title");
    await page.keyboard.press("Enter");
    await settle(page, 1);
    await nextFrames(page);
    const after = await page.evaluate(() => {
      const box = document.getElementById("screen-box").getBoundingClientRect();
      return [box.width, box.height];
    });
    assert.deepEqual(after, before, "the box before and after the first frames");
    assert.ok(Math.abs(before[0] * 3 - before[1] * 4) < 4, `a 4:3 box: ${before}`);
    assert.deepEqual(await page.evaluate(() => globalThis.shifts), [], "layout shifts");
    await page.close();
  });

  test("the box follows the window, centred; the canvas holds the frame a whole number of times", async () => {
    const page = await openPage(site.desktop, site.server.url);
    for (const [width, height] of [
      [1024, 800],
      [700, 900],
      [1600, 1000],
      [420, 300],
    ]) {
      await page.setViewportSize({ width, height });
      await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h, [width, height]);
      await nextFrames(page);
      const box = await page.evaluate(() => {
        const screen = document.getElementById("screen");
        const shown = screen.getBoundingClientRect();
        const area = document.getElementById("screen-area").getBoundingClientRect();
        const ratio = devicePixelRatio;
        const wanted = kestovarPage.fitBox(Math.floor(area.width * ratio), Math.floor(area.height * ratio));
        return {
          shown: [Math.round(shown.width * ratio), Math.round(shown.height * ratio)],
          wanted,
          backing: [screen.width, screen.height],
          factors: kestovarPage.prescaleOf(320, 200, wanted),
          margins: [shown.left - area.left, area.right - shown.right, shown.top - area.top, area.bottom - shown.bottom],
        };
      });
      const near = (a, b) => Math.abs(a[0] - b[0]) <= 1 && Math.abs(a[1] - b[1]) <= 1;
      assert.ok(near(box.shown, box.wanted), `in ${width}x${height}: shown ${box.shown}, wanted ${box.wanted}`);
      assert.deepEqual(box.backing, [320 * box.factors[0], 200 * box.factors[1]], `canvas in ${width}x${height}`);
      const [left, right, top, bottom] = box.margins;
      assert.ok(
        Math.abs(left - right) <= 1 && Math.abs(top - bottom) <= 1 && Math.min(...box.margins) >= -0.5,
        `in ${width}x${height} the screen is not centred: margins ${box.margins}`,
      );
    }
    const fullscreenIs = (on) =>
      waitFor(
        page,
        (on) =>
          (document.fullscreenElement === document.documentElement) === on &&
          document.getElementById("fullscreen").textContent === (on ? "Leave fullscreen" : "Fullscreen"),
        on,
        `the page ${on ? "in" : "out of"} fullscreen, its button saying so`,
      );
    await page.click("#fullscreen");
    await fullscreenIs(true);
    await page.click("#fullscreen");
    await fullscreenIs(false);
    await page.close();
  });

  test("sharp look: every pixel of the screen as wide as every other at a scale between whole numbers", async () => {
    const page = await openPage(site.desktop, site.server.url);
    await page.setViewportSize({ width: 1280, height: 800 });
    await nextFrames(page);
    // A frame of alternate white and black columns: the light each white column leaves on a row of the
    // screen is its width there. Nearest-neighbour scaling alone would make some 3 and some 4 device
    // pixels wide.
    await present(page, "stripes");
    await nextFrames(page);
    const { line, box } = await shownLine(page, { row: 0.5 });
    const across = line.length / 320;
    const light = [];
    for (let column = 2; column < 318; column += 2) {
      // Each white column with half of each black neighbour, so that the blur at its edges is all in.
      let sum = 0;
      for (let x = Math.floor((column - 0.5) * across); x < Math.ceil((column + 1.5) * across); x++) {
        sum += line[x] / 255;
      }
      light.push(sum);
    }
    const spread = Math.max(...light) - Math.min(...light);
    assert.ok(Math.abs(across - Math.round(across)) >= 0.05, `a scale between whole numbers: ${across} (${box.width})`);
    assert.ok(
      spread <= 0.35,
      `${across.toFixed(2)} device pixels a pixel; the white columns' widths spread by ` +
        `${spread.toFixed(2)} (${light.slice(0, 12).map((w) => w.toFixed(2))} ...)`,
    );
    await page.keyboard.press("Enter");
    await settle(page, 1);
    await nextFrames(page);
    await screenshotTo(page, "screenshot-1280x800.png");
    await page.close();
  });

  test("CRT look: chosen on the page, remembered, drawn with even scanlines, the frame the program's", async () => {
    const page = await openPage(site.desktop, site.server.url);
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.keyboard.press("Enter");
    await settle(page, 1);
    await page.selectOption("#look", "crt");
    assert.equal(await page.evaluate(() => kestovarPage.look()), "crt", "the look after choosing CRT");
    await page.goto(site.server.url); // without the address of the state on show
    await waitFor(page, () => globalThis.kestovarPage?.stats.firstPresentMs != null, null, "the title after reload");
    assert.deepEqual(
      await page.evaluate(() => [kestovarPage.look(), document.getElementById("look").value]),
      ["crt", "crt"],
      "the look remembered by the page",
    );
    await page.keyboard.press("Enter");
    await settle(page, 1);
    await nextFrames(page);
    await screenshotTo(page, "screenshot-1280x800-crt.png");
    await expectScreen(page, nativeShot(["Enter"]).picture, "CRT look: the frame");
    // On a white frame the rows' middles are lit and the lines between them dark, evenly down the screen.
    await present(page, "white");
    await nextFrames(page);
    const { line } = await shownLine(page, { column: 0.5 });
    const down = line.length / 200;
    const middles = [];
    const edges = [];
    for (let row = 20; row < 180; row++) {
      middles.push(line[Math.floor((row + 0.5) * down)]);
      edges.push(line[Math.floor(row * down)]);
    }
    const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
    assert.ok(
      mean(edges) < 0.75 * mean(middles) && Math.max(...middles) - Math.min(...middles) <= 24,
      `no even scanlines: middles ${middles.slice(0, 8)}, edges ${edges.slice(0, 8)}`,
    );
    await page.selectOption("#look", "sharp");
    assert.equal(await page.evaluate(() => localStorage.getItem("kestovar-look")), "sharp", "the look stored");
    assert.deepEqual(page.kestovarErrors, []);
    await page.close();
  });

  test("a key draws again only the rows it changed, and the canvas still holds the whole frame", async () => {
    const page = await openOnMap(site.desktop, site.server.url);
    await page.setViewportSize({ width: 1024, height: 800 });
    await nextFrames(page);
    let sent = 1;
    for (const look of ["sharp", "crt"]) {
      await page.selectOption("#look", look);
      await page.focus("#screen-area");
      for (const key of ["ArrowRight", "ArrowRight", "ArrowDown", "ArrowLeft"]) {
        await page.keyboard.press(key);
        await settle(page, ++sent);
        const { differing, first, rows } = await canvasAgainstFrame(page);
        assert.equal(differing, 0, `${look}, after ${key}: the canvas differs from the frame, first at ${first}`);
        assert.ok(rows > 0 && rows < 200, `${look}, after ${key}: ${rows} rows drawn again for a move`);
      }
    }
    // A canvas of another size starts empty: it is drawn whole.
    await page.setViewportSize({ width: 1500, height: 1000 });
    await nextFrames(page);
    await nextFrames(page);
    const resized = await canvasAgainstFrame(page);
    assert.equal(resized.differing, 0, `after a resize the canvas differs from the frame, first at ${resized.first}`);
    assert.equal(resized.rows, 200, "after a resize every row is drawn");
    assert.deepEqual(page.kestovarErrors, []);
    await page.close();
  });

  test("nothing is drawn while nothing changes, in either look", async () => {
    const page = await openPage(site.desktop, site.server.url);
    for (const look of ["sharp", "crt"]) {
      await page.selectOption("#look", look);
      await nextFrames(page);
      const before = await page.evaluate(() => kestovarPage.stats.composed);
      await new Promise((done) => setTimeout(done, 600));
      assert.equal(await page.evaluate(() => kestovarPage.stats.composed), before, `frames drawn while idle, ${look}`);
    }
    await page.close();
  });
});
