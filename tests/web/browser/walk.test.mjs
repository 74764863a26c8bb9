// One walk through the program on the page, from the keyboard, from the touch pad and in the single-file
// page: after every step the page's frame must be the headless program's screen after the same keys, with
// as many bells.
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { describe, test } from "node:test";

import {
  expectScreen,
  guardRequests,
  keyboardKeys,
  missing,
  nativeShot,
  openPage,
  padButtons,
  settle,
  singlePage,
  phone,
  useSite,
} from "../lib/harness.mjs";

// Each step's keys; the touch pad walks the same way, less the steps with keys it does not have.
const journey = [
  { name: "title picture", keys: [] },
  { name: "map after a move", keys: ["Enter", "Right"] },
  { name: "map after a key that only rings the bell", keys: ["char:x"] },
  { name: "map after a diagonal move", keys: ["End", "PgUp"] },
  { name: "info page", keys: ["Enter", "PgDn"] },
  { name: "info page turned back", keys: ["PgUp", "PgUp"] },
  { name: "map again after Esc", keys: ["Esc"] },
  { name: "closing screen", keys: ["Esc"] },
];

async function walk(page, press, { canPress = () => true } = {}) {
  let tokens = [];
  for (const step of journey.filter((step) => step.keys.every(canPress))) {
    for (const token of step.keys) {
      await press(token);
    }
    tokens = tokens.concat(step.keys);
    await settle(page, tokens.length);
    const expected = nativeShot(tokens);
    await expectScreen(page, expected.picture, `${step.name} (${tokens.join(" ") || "no keys"})`);
    assert.equal(await page.evaluate(() => kestovarPage.stats.bells), expected.bells, `${step.name}: bells`);
  }
}

const skip = missing();
describe("walk", { skip }, () => {
  const site = useSite();

  test("keyboard: the frame is the headless screen after the same keys, and Start again starts anew", async () => {
    const context = await site.browser.newContext({ viewport: { width: 1024, height: 800 }, serviceWorkers: "block" });
    const strays = guardRequests(context);
    const page = await openPage(context, site.server.url);
    await walk(page, (token) => page.keyboard.press(keyboardKeys[token]));
    assert.equal(await page.locator("#again").isVisible(), true, "Start again after the end");
    assert.deepEqual(
      await page.evaluate(() => [
        document.activeElement.id,
        document.getElementById("status").textContent,
        document.getElementById("status").getAttribute("role"),
      ]),
      ["again", "The program has ended.", "status"],
      "the focus, and the status region's words, at the end",
    );
    await Promise.all([page.waitForEvent("load"), page.click("#again")]);
    await settle(page);
    await expectScreen(page, nativeShot([]).picture, "title picture after Start again");
    assert.equal(await page.locator("#again").isVisible(), false, "Start again while running");
    assert.deepEqual(page.kestovarErrors, []);
    assert.deepEqual(strays, [], "requests that left 127.0.0.1");
    await context.close();
  });

  test("touch pad: shown by itself on a touch screen, and tapping it walks the program as the keys do", async () => {
    const phoneContext = await site.browser.newContext(phone);
    const page = await openPage(phoneContext, site.server.url);
    assert.equal(await page.locator("#pad").isVisible(), true, "pad on a touch device");
    await walk(page, (token) => page.tap(`#pad button[aria-label="${padButtons[token]}"]`), {
      canPress: (token) => token in padButtons,
    });
    assert.deepEqual(page.kestovarErrors, []);
    await phoneContext.close();
  });

  test("touch pad on a desktop: hidden, shown by its toggle, and each button is its key", async () => {
    const desktop = await site.browser.newContext({ viewport: { width: 1024, height: 800 }, serviceWorkers: "block" });
    const page = await openPage(desktop, site.server.url);
    assert.equal(await page.locator("#pad").isVisible(), false, "pad on a desktop");
    await page.click("#pad-toggle");
    assert.equal(await page.locator("#pad").isVisible(), true, "pad after the toggle");
    // What reached the program's queue: the pad's keys go through the program's mapping as the keyboard's.
    const lastKey = () => page.evaluate(() => kestovarPage.stats.lastTaken.at(-1));
    const differences = [];
    let sent = 0;
    for (const [token, label] of Object.entries(padButtons)) {
      await page.click(`#pad button[aria-label="${label}"]`);
      await settle(page, ++sent);
      const fromPad = await lastKey();
      await page.keyboard.press(keyboardKeys[token]);
      await settle(page, ++sent);
      const fromKeyboard = await lastKey();
      if (JSON.stringify(fromPad) !== JSON.stringify(fromKeyboard)) {
        differences.push(`${label}: pad ${fromPad}, keyboard ${fromKeyboard}`);
      }
    }
    assert.deepEqual(differences, [], "pad buttons that differ from their keys");
    assert.equal(await page.evaluate(() => kestovarPage.stats.keysSent), 2 * Object.keys(padButtons).length);
    await page.click("#pad-toggle");
    assert.equal(await page.locator("#pad").isVisible(), false, "pad after the second toggle");
    await desktop.close();
  });

  test("single-file page: opens from disk with everything inside, and asks for nothing", async () => {
    const offline = await site.browser.newContext({ viewport: { width: 1024, height: 800 } });
    const strays = guardRequests(offline, (url) => ["file:", "data:", "blob:"].includes(url.protocol));
    const page = await openPage(offline, pathToFileURL(singlePage).href);
    await expectScreen(page, nativeShot([]).picture, "single page: title picture");
    for (const key of ["Enter", "ArrowRight", "Enter"]) {
      await page.keyboard.press(key);
    }
    await settle(page, 3);
    await expectScreen(page, nativeShot(["Enter", "Right", "Enter"]).picture, "single page: info page");
    assert.deepEqual([strays, page.kestovarErrors], [[], []], "requests made, errors");
    await offline.close();
  });
});
