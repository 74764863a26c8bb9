// Places on the page: links that open a state or a sheet page, the address that follows the screen
// (from the place and page the program's description gives), Back and Forward, and "Go to state".
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { expectScreen, missing, nativeShot, openOnMap, openPage, settle, useSite } from "../lib/harness.mjs";

const skip = missing();
describe("places", { skip }, () => {
  const site = useSite({ desktop: true });

  test("a link opens the program there, as a script's goto does; one that names no place is no input", async () => {
    // [address, the native program's tokens, the page's title after]
    const cases = [
      ["#TX", ["goto:TX"], "Map: Texas"],
      ["#tx", ["goto:TX"], "Map: Texas"],
      ["#New%20York", ["goto:NY"], "Map: New York"],
      ["#TX/2", ["goto:TX/2"], "Texas, page 2 of 9"],
      ["#alaska/9", ["goto:AK/9"], "Alaska, page 9 of 9"],
    ];
    for (const [hash, tokens, label] of cases) {
      const page = await openPage(site.desktop, site.server.url + hash);
      await settle(page, 1);
      await expectScreen(page, nativeShot(tokens).picture, `opened at ${hash}`);
      assert.equal(await page.title(), `KESTOVAR \u2014 ${label}`, `the title opened at ${hash}`);
      await page.close();
    }
    for (const hash of ["#Atlantis", "#TX%20Enter", "#TX/0", "#TX/10"]) {
      const page = await openPage(site.desktop, site.server.url + hash);
      await settle(page);
      assert.deepEqual(
        await page.evaluate(() => [kestovarPage.stats.keysSent, document.title]),
        [0, "KESTOVAR \u2014 KESTOVAR, version 1.0. Press any key."],
        `opened at ${hash}`,
      );
      await page.close();
    }
  });

  test("the address follows the screen; Back and Forward go between the sheet and the map", async () => {
    const address = (page) => page.evaluate(() => location.hash);
    const page = await openPage(site.desktop, `${site.server.url}#TX`);
    await settle(page, 1);
    await page.keyboard.press("ArrowRight");
    await settle(page, 2);
    await expectScreen(page, nativeShot(["goto:TX", "Right"]).picture, "after Right from Texas");
    const right = await address(page);
    assert.ok(right !== "#TX" && /^#[A-Z]{2}$/.test(right), `the address after Right from Texas is ${right}`);
    const entries = await page.evaluate(() => history.length);
    await page.keyboard.press("ArrowLeft");
    await settle(page, 3);
    assert.deepEqual(
      [await address(page), await page.evaluate(() => history.length)],
      ["#TX", entries],
      "the address on the map, replaced as the highlight moves",
    );
    await page.keyboard.press("Enter");
    await settle(page, 4);
    await page.keyboard.press("PageDown");
    await settle(page, 5);
    assert.deepEqual(
      [await address(page), await page.evaluate(() => history.length)],
      ["#TX/2", entries + 1],
      "the address on the sheet's second page: one entry for the sheet",
    );
    // Back: the map, Texas highlighted; Forward: the sheet again.
    await page.goBack();
    await settle(page, 6);
    await expectScreen(
      page,
      nativeShot(["goto:TX", "Right", "Left", "Enter", "PgDn", "goto:TX"]).picture,
      "Back from the sheet",
    );
    assert.equal(await address(page), "#TX", "the address after Back");
    await page.goForward();
    await settle(page, 7);
    await expectScreen(
      page,
      nativeShot(["goto:TX", "Right", "Left", "Enter", "PgDn", "goto:TX", "goto:TX/2"]).picture,
      "Forward to the sheet",
    );
    // An address typed while the program runs takes it there.
    await page.evaluate(() => {
      location.hash = "#rhode_island";
    });
    await settle(page, 8);
    assert.equal(await page.title(), "KESTOVAR \u2014 Map: Rhode Island", "the title after #rhode_island");
    assert.equal(await page.evaluate(() => kestovarPage.stats.bells), 0, "bells");
    assert.deepEqual(page.kestovarErrors, []);
    await page.close();
  });

  test("go to state: a combobox that offers states by name and takes the map there", async () => {
    const page = await openOnMap(site.desktop, site.server.url);
    await page.click("#goto-input");
    await page.keyboard.type("new");
    const offered = await page.evaluate(() => {
      const input = document.getElementById("goto-input");
      return {
        expanded: input.getAttribute("aria-expanded"),
        role: input.getAttribute("role"),
        options: [...document.querySelectorAll("#goto-list [role=option]")].map((o) => o.textContent),
      };
    });
    assert.deepEqual(
      offered,
      {
        expanded: "true",
        role: "combobox",
        options: ["New Hampshire (NH)", "New Jersey (NJ)", "New Mexico (NM)", "New York (NY)"],
      },
      'the states offered for "new"',
    );
    for (let i = 0; i < 5; i++) {
      await page.keyboard.press("ArrowDown"); // round the list to its first, then on
    }
    await page.keyboard.press("ArrowUp");
    const chosen = await page.evaluate(() => {
      const input = document.getElementById("goto-input");
      const option = document.getElementById(input.getAttribute("aria-activedescendant"));
      return [option.textContent, option.getAttribute("aria-selected"), kestovarPage.stats.keysSent];
    });
    assert.deepEqual(chosen, ["New York (NY)", "true", 1], "the active option after five Downs and an Up, no key sent");
    await page.keyboard.press("Enter");
    await settle(page, 2);
    await expectScreen(page, nativeShot(["Enter", "goto:NY"]).picture, "after choosing New York");
    assert.deepEqual(
      await page.evaluate(() => [
        document.activeElement.id,
        location.hash,
        document.getElementById("goto-input").getAttribute("aria-expanded"),
      ]),
      ["screen-area", "#NY", "false"],
      "the focus, the address and the list after the choice",
    );
    // Typed whole and Enter: "rhode" is Rhode Island; Esc closes the list and sends nothing.
    await page.focus("#goto-input");
    await page.keyboard.type("rhode");
    await page.keyboard.press("Escape");
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById("goto-input").getAttribute("aria-expanded"),
        kestovarPage.stats.keysSent,
      ]),
      ["false", 2],
      "Esc in the field",
    );
    await page.keyboard.press("Enter");
    await settle(page, 3);
    assert.equal(await page.title(), "KESTOVAR \u2014 Map: Rhode Island", 'the title after "rhode"');
    assert.deepEqual(
      await page.evaluate(() => kestovarPage.matchesFor("ca").map((p) => p.name)),
      ["California", "North Carolina", "South Carolina"],
      'the states offered for "ca"',
    );
    await page.close();
  });
});
