// The bell on the page: the program's bells through Web Audio, one tone at a time, and the sound asleep
// between bells.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { missing, openOnMap, openPage, settle, useSite, waitFor } from "../lib/harness.mjs";

const skip = missing();
describe("sound", { skip }, () => {
  const site = useSite({ desktop: true });

  test("two bells at once sound as one tone", async () => {
    const page = await openPage(site.desktop, site.server.url);
    // A real key press first: browsers allow sound only after a gesture.
    await page.keyboard.press("Enter");
    await settle(page, 1);
    await page.evaluate(() => {
      for (let i = 0; i < 2; i++) {
        document
          .getElementById("screen-area")
          .dispatchEvent(new KeyboardEvent("keydown", { code: "KeyX", key: "x", bubbles: true }));
      }
    });
    await settle(page, 3);
    const { bells, tones } = await page.evaluate(() => kestovarPage.stats);
    assert.deepEqual([bells, tones], [2, 1], "bells rung and tones started for two keys the map has no use for");
    await page.close();
  });

  test("the sound sleeps between bells, suspended once a tone has played and resumed for the next", async () => {
    const page = await openOnMap(site.desktop, site.server.url);
    const audioIs = (state, what) => waitFor(page, (state) => kestovarPage.audioState() === state, state, what);
    await audioIs("suspended", "the sound suspended before any bell");
    for (let round = 1; round <= 2; round++) {
      await page.keyboard.press("x");
      await settle(page, 1 + round);
      await audioIs("running", `the sound running for bell ${round}`);
      await audioIs("suspended", `the sound suspended after bell ${round}`);
    }
    assert.equal(await page.evaluate(() => kestovarPage.stats.tones), 2, "tones played for two bells apart");
    assert.deepEqual(page.kestovarErrors, []);
    await page.close();
  });
});
