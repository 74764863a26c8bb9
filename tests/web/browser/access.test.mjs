// The page for someone who does not use it as its author does: what the live region tells of a run of
// keys that ends on the bell, the status region and the application's name in the accessibility tree, the
// "Go to state" combobox by its keys, the whole sheet and the list of all states, axe-core's WCAG 2.2
// A/AA and best-practice rules on every screen, reflow at 200 % and 400 %, and the contrast of the page's
// own focus ring and controls in every look.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { after, before, describe, test } from "node:test";

import {
  decodePng,
  keyboardKeys,
  launchBrowser,
  missing,
  nativeSaid,
  openOnMap,
  openPage,
  screenshotTo,
  serve,
  settle,
  siteDir,
  waitFor,
} from "../lib/harness.mjs";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
/* global axe */
const axeTags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"];

const spoken = (page) => page.evaluate(() => document.getElementById("spoken").textContent);

// Keys straight to the application, each `gapMs` after the one before, as a fast typist's.
function typeQuickly(page, tokens, gapMs) {
  return page.evaluate(
    ([codes, gapMs]) =>
      new Promise((done) => {
        let sent = 0;
        const next = () => {
          document
            .getElementById("screen-area")
            .dispatchEvent(new KeyboardEvent("keydown", { code: codes[sent], key: "x", bubbles: true }));
          if (++sent === codes.length) {
            done();
          } else {
            setTimeout(next, gapMs);
          }
        };
        next();
      }),
    [tokens.map((token) => keyboardKeys[token]), gapMs],
  );
}

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof axe === "object"))) {
    await page.addScriptTag({ content: axeSource });
  }
  return page.evaluate(async (tags) => {
    const results = await axe.run(document, { runOnly: { type: "tag", values: tags } });
    return results.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`);
  }, axeTags);
}

async function axTree(context, page) {
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  return nodes;
}

// WCAG's contrast ratio of two colours, each [r, g, b].
function ratio(first, second) {
  const luminance = ([r, g, b]) => {
    const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const [a, b] = [luminance(first), luminance(second)].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
}

// The same of two CSS colours ("rgb(…)" or "rgba(…)", the latter laid over the second).
function contrast(foreground, background) {
  const parse = (css) => css.match(/[\d.]+/g).map(Number);
  const [br, bg, bb] = parse(background);
  const [fr, fg, fb, alpha = 1] = parse(foreground);
  const over = [fr * alpha + br * (1 - alpha), fg * alpha + bg * (1 - alpha), fb * alpha + bb * (1 - alpha)];
  return ratio(over, [br, bg, bb]);
}

// The screen as the browser shows it, from a screenshot of the canvas.
async function shownScreen(page) {
  return decodePng(await page.locator("#screen").screenshot());
}

// The marker's colour and the land's under it, from two screenshots: one with the marker on a state and
// one with it moved to the next, the commonest pair of colours among the pixels of the map that changed
// (above the name line, the screen's last three text rows).
function markerOnLand(withMarker, without) {
  const pairs = new Map();
  const mapEnd = Math.floor((withMarker.height * 176) / 200) * withMarker.width * 4;
  for (let i = 0; i < mapEnd; i += 4) {
    const pair = `${withMarker.rgba.readUIntBE(i, 3)},${without.rgba.readUIntBE(i, 3)}`;
    if (withMarker.rgba.readUIntBE(i, 3) !== without.rgba.readUIntBE(i, 3)) {
      pairs.set(pair, (pairs.get(pair) ?? 0) + 1);
    }
  }
  const [commonest] = [...pairs].sort((x, y) => y[1] - x[1]);
  return commonest[0]
    .split(",")
    .map(Number)
    .map((value) => [(value >> 16) & 255, (value >> 8) & 255, value & 255]);
}

const skip = missing();
describe("access", { skip }, () => {
  let browser;
  let server;
  let desktop;
  before(async () => {
    server = await serve(siteDir);
    browser = await launchBrowser();
    desktop = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: "block" });
  });
  after(
    async () => {
      await browser?.close();
      server?.stop();
    },
    { timeout: 60000 },
  );

  test("live region: a run that ends on the bell tells the place and the reason, each once", async () => {
    // [keys before the run, the run, the words the live region must end on]
    const cases = [
      // Right to New Mexico, then End 40 ms later, where no state is: both are told.
      [["Down"], ["Right", "End"], "New Mexico. No state that way."],
      // The bell twice after the move: the reason is not piled up.
      [["Down"], ["Right", "End", "End"], "New Mexico. No state that way."],
      // A move after the bell: only the place the run ends on.
      [["Down"], ["End", "Right"], "New Mexico."],
    ];
    for (const [first, run, words] of cases) {
      const page = await openOnMap(desktop, server.url);
      for (const [i, token] of first.entries()) {
        await page.keyboard.press(keyboardKeys[token]);
        await settle(page, 2 + i);
      }
      await waitFor(page, () => document.getElementById("spoken").textContent === "Arizona.", null, "Arizona told");
      const before = await page.evaluate(() => kestovarPage.stats.liveChanges);
      await typeQuickly(page, run, 40);
      await settle(page, 1 + first.length + run.length);
      await waitFor(page, (n) => kestovarPage.stats.liveChanges > n, before, "the run told");
      await new Promise((done) => setTimeout(done, 400));
      assert.equal(await spoken(page), words, `the live region after ${run.join(" ")} from Arizona`);
      assert.equal(await page.evaluate(() => kestovarPage.stats.liveChanges), before + 1, "told once");
      await page.close();
    }
    // The parts are the native program's words for each key alone.
    assert.deepEqual(nativeSaid(["Enter", "Down", "Right", "End"]).slice(-2), ["New Mexico.", "No state that way."]);
  });

  test("accessibility tree: the status region from the start; the application named by the place", async () => {
    const page = await openPage(desktop, server.url);
    const statusNodes = (nodes) => nodes.filter((node) => node.role?.value === "status").length;
    assert.equal(statusNodes(await axTree(desktop, page)), 1, "a status region on the title");
    const application = async () =>
      (await axTree(desktop, page)).find((node) => node.role?.value === "application")?.name?.value;
    assert.equal(await application(), "KESTOVAR, a map of the United States", "on the title");
    for (const [i, token] of ["Enter", "Down", "Right", "Right", "Enter", "PgDn"].entries()) {
      await page.keyboard.press(keyboardKeys[token]);
      await settle(page, i + 1);
    }
    // While it has the focus the live region tells the place; its name is left alone, not said twice.
    assert.equal(await application(), "KESTOVAR, a map of the United States", "while it has the focus");
    await page.keyboard.press("Tab");
    assert.equal(await application(), "KESTOVAR \u2014 Texas, page 2 of 9", "once the focus has left it");
    await page.keyboard.press("Shift+Tab");
    assert.equal(
      await page.evaluate(() => document.activeElement.id),
      "screen-area",
      "Shift+Tab returns to the application",
    );
    assert.equal(await application(), "KESTOVAR \u2014 Texas, page 2 of 9", "returned to");
    // Esc twice: the map, then the closing screen and the end, told through the status region.
    await page.keyboard.press("Escape");
    await settle(page, 7);
    await page.keyboard.press("Escape");
    await settle(page, 8);
    const nodes = await axTree(desktop, page);
    assert.equal(statusNodes(nodes), 1, "the status region at the end");
    assert.ok(
      nodes.some((node) => node.role?.value === "StaticText" && node.name?.value === "The program has ended."),
      "the end told",
    );
    assert.deepEqual(page.kestovarErrors, []);
    await page.close();
  });

  test("Go to state: the combobox's keys open, browse and close the list; Enter says no match again", async () => {
    const page = await openOnMap(desktop, server.url);
    const field = page.locator("#goto-input");
    await field.focus();
    const state = () =>
      page.evaluate(() => {
        const input = document.getElementById("goto-input");
        const options = [...document.querySelectorAll("#goto-list [role=option]")];
        const active = input.getAttribute("aria-activedescendant");
        return {
          expanded: input.getAttribute("aria-expanded"),
          shown: !document.getElementById("goto-list").hidden,
          count: options.length,
          first: options[0]?.textContent,
          active: active ? document.getElementById(active).textContent : null,
          said: document.getElementById("goto-status").textContent,
        };
      });
    const whole = { expanded: "true", shown: true, count: 51, first: "Alabama (AL)", said: "All 51 states." };
    // [keys in the field as it is, what the combobox then is]
    const steps = [
      ["Alt+ArrowDown", { ...whole, active: null }],
      ["Alt+ArrowUp", { ...whole, expanded: "false", shown: false, active: null }],
      ["ArrowDown", { ...whole, active: "Alabama (AL)" }],
      ["ArrowDown", { ...whole, active: "Alaska (AK)" }],
      ["Escape", { ...whole, expanded: "false", shown: false, active: null }],
      ["ArrowUp", { ...whole, active: "Wyoming (WY)" }],
      ["Escape", { ...whole, expanded: "false", shown: false, active: null }],
    ];
    for (const [key, expected] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual(await state(), expected, `after ${key} in the empty field`);
    }
    const names = await page.evaluate(() =>
      [...document.querySelectorAll("#goto-list [role=option]")].map((o) => o.textContent),
    );
    assert.deepEqual(
      names,
      [...names].sort((a, b) => a.localeCompare(b, "en")),
      "the whole list in order",
    );
    // Typed: Alt+Down opens the program's matches without choosing one; Alt+Up closes them.
    await field.fill("new");
    await page.keyboard.press("Alt+ArrowUp");
    await page.keyboard.press("Alt+ArrowDown");
    const typed = await state();
    assert.deepEqual(
      [typed.shown, typed.active, typed.first, typed.count],
      [true, null, "New Hampshire (NH)", await page.evaluate(() => kestovarPage.matchesFor("new").length)],
    );
    // No match: Enter says so each time, as a new text that a screen reader reads again.
    await field.fill("zz");
    const texts = await page.evaluate(() => {
      const region = document.getElementById("goto-status");
      const seen = [];
      new MutationObserver((records) => {
        for (const record of records) {
          seen.push(...[...record.addedNodes].map((node) => node.textContent));
        }
      }).observe(region, { childList: true, subtree: true, characterData: true });
      globalThis.seenWords = seen;
    });
    assert.equal(texts, undefined);
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    assert.deepEqual(await page.evaluate(() => globalThis.seenWords), ["No state matches.", "No state matches."]);
    // Nothing typed and nothing chosen: Enter goes nowhere.
    await field.fill("");
    await page.keyboard.press("Alt+ArrowDown");
    await page.keyboard.press("Enter");
    assert.deepEqual(await page.evaluate(() => kestovarPage.stats.gotos), [], "no place chosen");
    await page.close();
  });

  test("whole sheet: every page of the sheet, a heading each, the page on show marked", async () => {
    const page = await openPage(desktop, `${server.url}#TX/2`);
    await settle(page, 1);
    await page.click("#sheet-toggle");
    const view = await page.evaluate(() => {
      const body = document.getElementById("screen-body");
      return {
        textOn: document.body.classList.contains("text-on"),
        pressed: document.getElementById("sheet-toggle").getAttribute("aria-pressed"),
        headings: [...body.querySelectorAll("h3")].map((h) => h.textContent),
        current: body.querySelector("[aria-current=page]")?.textContent,
        capitol: [...body.querySelectorAll("dt")].find((dt) => dt.textContent === "State Capitol")?.nextElementSibling
          .textContent,
      };
    });
    assert.deepEqual(view, {
      textOn: true,
      pressed: "true",
      headings: [...Array.from({ length: 9 }, (_, i) => `Texas, page ${i + 1} of 9`), "From here"],
      current: "Texas, page 2 of 9",
      capitol: "Austin",
    });
    // On the map there is no sheet: the map's own text.
    await page.keyboard.press("Escape");
    await settle(page, 2);
    const onMap = await page.evaluate(() => [
      document.getElementById("screen-heading").textContent,
      document.querySelectorAll("#screen-body [aria-current]").length,
    ]);
    assert.deepEqual(onMap, ["Map: Texas", 0]);
    await page.close();
  });

  test("all states: the places in alphabetical order, each a link that goes there", async () => {
    const page = await openOnMap(desktop, server.url);
    await page.click("#all-states summary");
    const links = await page.evaluate(() =>
      [...document.querySelectorAll("#all-states-list a")].map((a) => [a.textContent, a.getAttribute("href")]),
    );
    assert.equal(links.length, 51);
    assert.deepEqual(
      links.map(([name]) => name),
      links.map(([name]) => name).sort((a, b) => a.localeCompare(b, "en")),
    );
    assert.deepEqual(links.slice(0, 2), [
      ["Alabama", "#AL"],
      ["Alaska", "#AK"],
    ]);
    assert.ok(links.some(([, href]) => href === "#TX"));
    await page.click('#all-states-list a[href="#TX"]');
    await settle(page, 1);
    await waitFor(page, () => document.title === "KESTOVAR \u2014 Map: Texas", null, "Texas on the map");
    assert.deepEqual(
      await page.evaluate(() => [document.getElementById("all-states").open, document.activeElement.id]),
      [false, "screen-area"],
      "the list closed, the keys with the map",
    );
    await page.close();
  });

  test("axe: no violation on any screen, on a laptop and on a phone", async () => {
    for (const viewport of [
      { width: 1280, height: 800 },
      { width: 390, height: 844 },
    ]) {
      const context = await browser.newContext({ viewport, serviceWorkers: "block" });
      const page = await openPage(context, server.url);
      const screens = [];
      const check = async (name) => screens.push([name, await axeViolations(page)]);
      await check("title");
      await page.keyboard.press("Enter");
      await settle(page, 1);
      await check("map");
      await page.keyboard.press("Enter");
      await settle(page, 2);
      await check("sheet");
      await page.click("#text-toggle");
      await check("text view");
      await page.click("#sheet-toggle");
      await check("whole sheet");
      await page.click("#all-states summary");
      await check("all states");
      await page.click("#all-states summary");
      await page.locator("#goto-input").fill("new");
      await check("find");
      await page.locator("#goto-input").fill("");
      await page.focus("#screen-area");
      await page.keyboard.press("Escape");
      await settle(page, 3);
      await page.keyboard.press("Escape");
      await settle(page, 4);
      await check("closing");
      assert.deepEqual(
        screens.filter(([, found]) => found.length > 0),
        [],
        `axe's findings at ${viewport.width}x${viewport.height}`,
      );
      await context.close();
    }
  });

  test("reflow: at 200 % and 400 % the text view takes the page's width, scrolls with it, clips nothing", async (t) => {
    // A 1280x800 window zoomed: the page's CSS size and the device pixels of each CSS pixel.
    for (const zoom of [2, 4]) {
      const context = await browser.newContext({
        viewport: { width: 1280 / zoom, height: 800 / zoom },
        deviceScaleFactor: zoom,
        serviceWorkers: "block",
      });
      const page = await openPage(context, `${server.url}#TX/4`);
      await settle(page, 1);
      await page.click("#text-toggle");
      const layout = await page.evaluate(() => {
        const view = document.getElementById("screen-text");
        const clipped = [...document.querySelectorAll("#screen-text *, #bar *")].filter((e) => {
          const style = getComputedStyle(e);
          const box = e.getBoundingClientRect();
          const shown = e.checkVisibility({ visibilityProperty: true }) && !e.closest(".visually-hidden");
          return (
            shown &&
            (box.left < -0.5 ||
              box.right > innerWidth + 0.5 ||
              (style.overflowX !== "visible" && e.scrollWidth > e.clientWidth + 1))
          );
        });
        return {
          width: view.getBoundingClientRect().width / innerWidth,
          ownScroll: view.scrollHeight - view.clientHeight,
          pageScroll: document.documentElement.scrollHeight > innerHeight,
          sideways: document.documentElement.scrollWidth - innerWidth,
          clipped: clipped.map((e) => e.id || e.tagName),
          tabIndex: view.tabIndex,
        };
      });
      t.diagnostic(
        `at ${zoom * 100} % (${1280 / zoom} CSS px): the text view ${Math.round(layout.width * 100)} % wide`,
      );
      assert.ok(layout.width >= 0.9, `the text view is ${Math.round(layout.width * 100)} % of the width`);
      assert.deepEqual(
        [layout.ownScroll, layout.pageScroll, layout.sideways, layout.clipped, layout.tabIndex],
        [0, true, 0, [], 0],
        `at ${zoom * 100} %: the text view scrolls with the page, nothing sideways, nothing clipped, in Tab's order`,
      );
      // By keyboard: Tab reaches the view, and the keys scroll the page under it.
      await page.focus("#text-toggle");
      let reached = false;
      for (let i = 0; i < 12 && !reached; i++) {
        await page.keyboard.press("Tab");
        reached = await page.evaluate(() => document.activeElement.id === "screen-text");
      }
      assert.ok(reached, "Tab reaches the text view");
      const before = await page.evaluate(() => scrollY);
      await page.keyboard.press("PageDown");
      await waitFor(page, (y) => scrollY > y, before, "the page scrolled by PageDown");
      await screenshotTo(page, `screenshot-zoom-${zoom * 100}-text.png`, { fullPage: true });
      assert.deepEqual(page.kestovarErrors, []);
      await context.close();
    }
  });

  test("the contrast look: the marker stands 4.5:1 from the land on screen; the default where contrast is asked", async (t) => {
    const figures = {};
    for (const look of ["sharp", "contrast"]) {
      const page = await openPage(desktop, `${server.url}#TX`);
      await settle(page, 1);
      await page.selectOption("#look", look);
      await waitFor(page, (l) => kestovarPage.look() === l, look, `the ${look} look`);
      const texas = await shownScreen(page);
      await screenshotTo(page, `screenshot-1280x800-${look}-texas.png`);
      // Up from Texas: the marker leaves Texas's land for Oklahoma.
      await page.keyboard.press("ArrowUp");
      await settle(page, 2);
      const away = await shownScreen(page);
      const [marker, land] = markerOnLand(texas, away);
      figures[look] = ratio(marker, land);
      await page.close();
    }
    t.diagnostic(`marker on land: ${figures.contrast.toFixed(2)}:1 contrast, ${figures.sharp.toFixed(2)}:1 sharp`);
    assert.ok(figures.contrast >= 4.5, `the marker on the land in the contrast look: ${figures.contrast.toFixed(2)}:1`);
    assert.ok(figures.sharp < 4.5, `the adapter's own colours, for comparison: ${figures.sharp.toFixed(2)}:1`);
    for (const asked of [{ forcedColors: "active" }, { contrast: "more" }, {}]) {
      const context = await browser.newContext({
        viewport: { width: 1280, height: 800 },
        serviceWorkers: "block",
        ...asked,
      });
      const page = await openPage(context, server.url);
      assert.equal(
        await page.evaluate(() => [kestovarPage.look(), document.getElementById("look").value].join()),
        Object.keys(asked).length ? "contrast,contrast" : "sharp,sharp",
        `the look by default with ${JSON.stringify(asked)}`,
      );
      await context.close();
    }
  });

  test("the page's focus ring and control edges stand at least 3:1 in every look", async (t) => {
    const page = await openOnMap(desktop, server.url);
    const looks = await page.evaluate(() => [...document.querySelectorAll("#look option")].map((o) => o.value));
    for (const look of looks) {
      await page.selectOption("#look", look);
      const colours = await page.evaluate(() => {
        const style = (id) => getComputedStyle(document.getElementById(id));
        document.getElementById("goto-input").focus();
        const ring = style("goto-input").outlineColor;
        document.getElementById("screen-area").focus();
        return {
          bar: style("bar").backgroundColor,
          page: getComputedStyle(document.body).backgroundColor,
          edges: ["goto-input", "text-toggle", "look"].map((id) => [
            id,
            style(id).borderTopColor,
            style(id).backgroundColor,
          ]),
          ring,
          areaRing: style("screen-area").outlineColor,
        };
      });
      for (const [id, edge, fill] of colours.edges) {
        assert.ok(contrast(edge, colours.bar) >= 3, `${look}: ${id}'s edge ${edge} on the bar ${colours.bar}`);
        assert.ok(contrast(edge, fill) >= 3 || contrast(fill, colours.bar) >= 3, `${look}: ${id} against its fill`);
      }
      t.diagnostic(
        `${look}: ring ${contrast(colours.ring, colours.bar).toFixed(2)}:1, map's ring ` +
          `${contrast(colours.areaRing, colours.page).toFixed(2)}:1, edges ` +
          colours.edges.map(([id, edge]) => `${id} ${contrast(edge, colours.bar).toFixed(2)}:1`).join(", "),
      );
      assert.ok(contrast(colours.ring, colours.bar) >= 3, `${look}: the focus ring ${colours.ring} on the bar`);
      assert.ok(contrast(colours.areaRing, colours.page) >= 3, `${look}: the map's focus ring ${colours.areaRing}`);
    }
    await page.close();
  });
});
