// The pointer on the screen: the mouse's buttons and wheel, and a finger's tap and long press, each the
// screen pixel under it to the program; beside the picture nothing is pressed.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  expectScreen,
  missing,
  nativeShot,
  nextFrames,
  openOnMap,
  openPage,
  pagePointOf,
  settle,
  phone,
  useSite,
} from "../lib/harness.mjs";

const skip = missing();
describe("pointer", { skip }, () => {
  const site = useSite();

  test(
    "mouse: a click on Texas moves the highlight there, a click on it opens its sheet, the wheel turns " +
      "the page and the right button goes back",
    async () => {
      const desktop = await site.browser.newContext({
        viewport: { width: 1024, height: 800 },
        serviceWorkers: "block",
      });
      const page = await openOnMap(desktop, site.server.url);
      const texas = await pagePointOf(page, 135, 150);
      const steps = [
        ["Texas highlighted", () => page.mouse.click(texas.x, texas.y), "click:135,150"],
        ["Texas's sheet", () => page.mouse.click(texas.x, texas.y), "click:135,150"],
        ["its second page", () => page.mouse.wheel(0, 100), "wheel:down"],
        ["the map again", () => page.mouse.click(texas.x, texas.y, { button: "right" }), "rclick:135,150"],
      ];
      const tokens = ["Enter"];
      for (const [what, act, token] of steps) {
        await act();
        tokens.push(token);
        await settle(page, 1, tokens.length - 1);
        assert.equal(await page.evaluate(() => kestovarPage.stats.lastPointers.at(-1)), token, `${what}: the event`);
        const expected = nativeShot(tokens);
        await expectScreen(page, expected.picture, `mouse: ${what} (${tokens.join(" ")})`);
        assert.equal(await page.evaluate(() => kestovarPage.stats.bells), expected.bells, `${what}: bells`);
      }
      // Beside the picture nothing is pressed.
      const beside = await page.evaluate(() => {
        const box = document.getElementById("screen").getBoundingClientRect();
        return { x: box.left / 2, y: box.top + box.height / 2 };
      });
      await page.mouse.click(beside.x, beside.y);
      await nextFrames(page);
      assert.equal(await page.evaluate(() => kestovarPage.stats.pointersSent), steps.length, "presses beside it");
      assert.deepEqual(page.kestovarErrors, []);
      await desktop.close();
    },
  );

  test("touch: a tap on Texas moves the highlight, a tap on it opens its sheet, a long press goes back", async () => {
    const phoneContext = await site.browser.newContext(phone);
    const page = await openPage(phoneContext, site.server.url);
    await page.tap(`#pad button[aria-label="Enter"]`);
    await settle(page, 1);
    const texas = await pagePointOf(page, 135, 150);
    await page.touchscreen.tap(texas.x, texas.y);
    await settle(page, 1, 1);
    await expectScreen(page, nativeShot(["Enter", "click:135,150"]).picture, "touch: Texas highlighted");
    await page.touchscreen.tap(texas.x, texas.y);
    await settle(page, 1, 2);
    await expectScreen(page, nativeShot(["Enter", "click:135,150", "click:135,150"]).picture, "touch: Texas's sheet");
    // A finger held down: the page's pointer events as a touch screen sends them, the lift well after the
    // long press has counted; then a finger that wanders off is a swipe, which presses nothing.
    const finger = ([x, y, hold, wander]) => {
      const canvas = document.getElementById("screen");
      const touch = {
        pointerId: 7,
        pointerType: "touch",
        isPrimary: true,
        clientX: x,
        clientY: y,
        button: 0,
        bubbles: true,
        cancelable: true,
      };
      canvas.dispatchEvent(new PointerEvent("pointerdown", touch));
      if (wander) {
        canvas.dispatchEvent(new PointerEvent("pointermove", { ...touch, clientX: x + wander }));
      }
      return new Promise((done) =>
        setTimeout(() => {
          canvas.dispatchEvent(new PointerEvent("pointerup", touch));
          done();
        }, hold),
      );
    };
    await page.evaluate(finger, [texas.x, texas.y, 1500, 0]);
    await settle(page, 1, 3);
    assert.equal(
      await page.evaluate(() => kestovarPage.stats.lastPointers.at(-1)),
      "rclick:135,150",
      "a long press is the secondary button",
    );
    await expectScreen(
      page,
      nativeShot(["Enter", "click:135,150", "click:135,150", "rclick:135,150"]).picture,
      "touch: the map again after a long press",
    );
    await page.evaluate(finger, [texas.x, texas.y, 100, 60]);
    await nextFrames(page);
    assert.equal(
      await page.evaluate(() => kestovarPage.stats.pointersSent),
      3,
      "one event for each touch, none for a swipe",
    );
    assert.deepEqual(page.kestovarErrors, []);
    await phoneContext.close();
  });
});
