// What the page says of the screen: the live region (coalesced over a run of keys, the native program's
// own words), Chromium's accessibility tree, and the Text view.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  keyboardKeys,
  missing,
  nativeSaid,
  nextFrames,
  openOnMap,
  openPage,
  screenshotTo,
  settle,
  waitFor,
  useSite,
} from "../lib/harness.mjs";

const skip = missing();
describe("words", { skip }, () => {
  const site = useSite({ desktop: true });

  test("live region: ten arrows within 100 ms change it at most twice, ending on the last state", async () => {
    const page = await openOnMap(site.desktop, site.server.url);
    await waitFor(page, () => kestovarPage.stats.liveChanges >= 1, null, "the map told");
    await new Promise((done) => setTimeout(done, 400));
    const before = await page.evaluate(() => kestovarPage.stats.liveChanges);
    const keys = ["Right", "Right", "Down", "Left", "Right", "Right", "Up", "Right", "Down", "Right"];
    await page.evaluate(
      (codes) =>
        new Promise((done) => {
          let sent = 0;
          const timer = setInterval(() => {
            document.getElementById("screen-area").dispatchEvent(
              new KeyboardEvent("keydown", {
                code: codes[sent],
                key: "x",
                bubbles: true,
              }),
            );
            if (++sent === codes.length) {
              clearInterval(timer);
              done();
            }
          }, 9);
        }),
      keys.map((key) => keyboardKeys[key]),
    );
    await settle(page, 11);
    await new Promise((done) => setTimeout(done, 500));
    const changes = (await page.evaluate(() => kestovarPage.stats.liveChanges)) - before;
    assert.ok(changes >= 1 && changes <= 2, `the live region changed ${changes} times for ten quick arrows`);
    assert.equal(
      await page.evaluate(() => document.getElementById("spoken").textContent),
      nativeSaid(["Enter", ...keys]).at(-1),
      "the live region after the run",
    );
    await page.close();
  });

  test("screen reader: the live region, the screen's text and the accessibility tree, Texas to page 2", async () => {
    const page = await openPage(site.desktop, site.server.url);
    assert.deepEqual(
      await page.evaluate(() => {
        const element = document.getElementById("screen-area");
        return {
          role: element.getAttribute("role"),
          tabIndex: element.tabIndex,
          focused: document.activeElement === element,
        };
      }),
      { role: "application", tabIndex: 0, focused: true },
      "the screen's container",
    );
    const tokens = ["Enter", "Down", "Right", "Right", "Enter", "PgDn"];
    const expected = nativeSaid(tokens);
    const live = () => page.evaluate(() => document.getElementById("spoken").textContent);
    // The live region is told each screen once the keys have paused (one key at a time here).
    const told = (count) =>
      waitFor(page, (count) => kestovarPage.stats.liveChanges >= count, count, `the live region told ${count} times`);
    await told(1);
    assert.equal(await live(), expected[0], "the live region on the title");
    for (let i = 0; i < tokens.length; i++) {
      await page.keyboard.press(keyboardKeys[tokens[i]]);
      await settle(page, i + 1);
      await told(i + 2);
      assert.equal(await live(), expected[i + 1], `the live region after ${tokens.slice(0, i + 1).join(" ")}`);
    }
    const lastWords = expected.at(-1);
    assert.ok(
      lastWords.startsWith("Texas, page 2 of 9.") && lastWords.includes("State Nickname: The Lone Star State."),
      `the native program did not say the second page of Texas: ${lastWords}`,
    );
    assert.equal(await page.title(), "KESTOVAR \u2014 Texas, page 2 of 9");

    // Chromium's own accessibility tree: the words are text of a polite live region, the application has
    // its name, and the screen's text can be read line by line.
    const cdp = await site.desktop.newCDPSession(page);
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const inPoliteRegion = (node) => {
      for (let at = node; at; at = byId.get(at.parentId)) {
        if (property(at, "live") === "polite") {
          return true;
        }
      }
      return false;
    };
    assert.deepEqual(
      nodes.filter((node) => node.role?.value === "StaticText" && inPoliteRegion(node)).map((node) => node.name?.value),
      [lastWords],
      "text in polite live regions",
    );
    const applications = nodes.filter((node) => node.role?.value === "application");
    assert.deepEqual(
      applications.map((node) => node.name?.value),
      ["KESTOVAR, a map of the United States"],
    );
    // Its description would repeat the live region's words when it takes the focus.
    assert.deepEqual(
      applications.map((node) => node.description?.value ?? ""),
      [""],
      "the application's description",
    );
    const snapshot = await page.locator("#screen-text").ariaSnapshot();
    // The program's fields as terms and definitions, in screen order; the picture's own words as lines.
    const expectedLines = [
      '- heading "Texas, page 2 of 9" [level=2]',
      ...[
        ["State Counties", '"254"'],
        ["State Nickname", "The Lone Star State"],
        ["State Motto", "Friendship"],
        ["State Flower", "Bluebonnet"],
      ].map(([term, definition]) => `- term: ${term}\n  - definition: ${definition}`),
      '- paragraph: "PgDn/PgUp: page, Esc: back to map"',
    ];
    for (const line of expectedLines) {
      assert.ok(snapshot.includes(line), `the screen's text lacks ${line}:\n${snapshot}`);
    }
    assert.ok(!snapshot.includes("Date of"), `the screen's text still reads the first page:\n${snapshot}`);
    await page.click("#pad-toggle");
    const padNames = await page.evaluate(() =>
      [...document.querySelectorAll("#pad button")].map((button) => button.getAttribute("aria-label") ?? ""),
    );
    const { nodes: padNodes } = await cdp.send("Accessibility.getFullAXTree");
    const buttonNames = padNodes.filter((node) => node.role?.value === "button").map((node) => node.name?.value);
    for (const name of padNames) {
      assert.ok(name && buttonNames.includes(name), `a pad button has no name in the tree: "${name}" (${buttonNames})`);
    }
    assert.deepEqual(page.kestovarErrors, []);
    await page.close();
  });

  test("text view: a definition list beside the canvas, State Capitol is Austin; the map's ways", async () => {
    const page = await openPage(site.desktop, `${site.server.url}#TX/1`);
    await settle(page, 1);
    await page.click("#text-toggle");
    const view = await page.evaluate(() => {
      const section = document.getElementById("screen-text");
      const terms = [...section.querySelectorAll("dl > dt")].map((dt) => [
        dt.textContent,
        dt.nextElementSibling?.tagName === "DD" ? dt.nextElementSibling.textContent : null,
      ]);
      const box = section.getBoundingClientRect();
      const canvas = document.getElementById("screen").getBoundingClientRect();
      return {
        heading: section.querySelector("h2").textContent,
        terms,
        beside: box.left >= canvas.right - 1,
        h1: document.querySelector("h1").textContent,
        pressed: document.getElementById("text-toggle").ariaPressed,
      };
    });
    assert.deepEqual(
      [view.heading, view.h1, view.beside, view.pressed],
      ["Texas, page 1 of 9", "KESTOVAR", true, "true"],
      "the text view's heading, the page's h1, its place and its toggle",
    );
    assert.deepEqual(
      view.terms.find(([term]) => term === "State Capitol"),
      ["State Capitol", "Austin"],
    );
    await page.setViewportSize({ width: 1280, height: 800 });
    await nextFrames(page);
    await screenshotTo(page, "screenshot-1280x800-text.png");
    // The map's text: its field for the inset's boxes, then its neighbours by direction.
    await page.keyboard.press("Escape");
    await settle(page, 2);
    const ways = await page.evaluate(() =>
      [...document.querySelectorAll("#screen-text dt")].map((dt) => dt.textContent),
    );
    assert.deepEqual(ways.slice(0, 3), ["Alaska and Hawaii", "Up", "Up and right"], "the map's field and ways");
    await page.close();
  });

  test("text view: a list's items as a list in its definition, the screen's abbreviations marked with their words", async () => {
    const page = await openPage(site.desktop, `${site.server.url}#NV/4`);
    await settle(page, 1);
    const definitions = () =>
      page.evaluate(() =>
        [...document.querySelectorAll("#screen-text dl > dt")].map((dt) => ({
          term: dt.textContent,
          items: [...dt.nextElementSibling.querySelectorAll(":scope > ul > li")].map((li) => li.textContent),
          abbreviations: [...dt.parentElement.querySelectorAll("abbr")].map((abbr) => [abbr.textContent, abbr.title]),
        })),
      );
    // The items as the native program says them, a comma between each.
    const said = nativeSaid(["goto:NV/4"]).at(-1);
    const industries = said.match(/Major Industries: (.*?)\.(?: |$)/)?.[1].split(", ");
    assert.ok(industries?.length > 1, `the native program said no list of industries: ${said}`);
    assert.deepEqual((await definitions()).find(({ term }) => term === "Major Industries")?.items, industries);

    // Page 1: the screen's letters in the text, the words they stand for as the abbreviation's title, and
    // the live region the words only.
    const sentBefore = await page.evaluate(() => kestovarPage.stats.keysSent);
    for (let turned = 1; turned <= 3; turned++) {
      await page.keyboard.press("PageUp");
      await settle(page, sentBefore + turned);
    }
    await waitFor(
      page,
      () => document.getElementById("screen-heading").textContent.endsWith("page 1 of 9"),
      null,
      "page 1 in the text view",
    );
    const pageOne = await definitions();
    const area = pageOne.find(({ term }) => term === "State Area");
    assert.deepEqual(
      area?.abbreviations.find(([letters]) => letters === "sq.mi."),
      ["sq.mi.", "square miles"],
    );
    assert.ok(
      pageOne.some(({ term }) => term === "Pop.(1990 est)"),
      `the term keeps the screen's letters: ${JSON.stringify(pageOne)}`,
    );
    assert.equal(
      await page.evaluate(
        () => document.querySelector("#screen-text dt abbr[title='Population, 1990 estimate']")?.textContent,
      ),
      "Pop.(1990 est)",
    );
    await waitFor(
      page,
      () => document.getElementById("spoken").textContent.includes("square miles"),
      null,
      "page 1 told",
    );
    const spoken = await page.evaluate(() => document.getElementById("spoken").textContent);
    assert.ok(!spoken.includes("sq.mi.") && !spoken.includes("KESTOVAR"), `the live region: ${spoken}`);
    await page.close();
  });

  test(
    "phone upright (390x844): the screen as wide as the page, the controls below it, the text " +
      "readable, pinch-zoom allowed, no sideways scrolling",
    async () => {
      const upright = await site.browser.newContext({
        viewport: { width: 390, height: 844 },
        hasTouch: true,
        isMobile: true,
        deviceScaleFactor: 3,
        serviceWorkers: "block",
      });
      const page = await openPage(upright, site.server.url);
      await page.tap(`#pad button[aria-label="Enter"]`);
      await settle(page, 1);
      await nextFrames(page);
      const layout = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        const meta = document.querySelector('meta[name="viewport"]').content;
        return {
          screen: [Math.round(box("screen").width), Math.round(box("screen").height)],
          padBelow: box("pad").top >= box("screen").bottom - 1,
          barBelow: box("bar").top >= box("screen").bottom - 1,
          zoomable: !/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\.0*)?\b/.test(meta),
          padTouch: getComputedStyle(document.querySelector("#pad button")).touchAction,
          sideways: document.documentElement.scrollWidth - innerWidth,
        };
      });
      assert.deepEqual(
        layout,
        { screen: [390, 293], padBelow: true, barBelow: true, zoomable: true, padTouch: "manipulation", sideways: 0 },
        "the upright layout",
      );
      await screenshotTo(page, "screenshot-390x844.png", { fullPage: true });
      await page.tap("#text-toggle");
      const text = await page.evaluate(() => {
        const view = document.getElementById("screen-text");
        const sizes = [...view.querySelectorAll("h2, p, dt, dd")].map((e) => parseFloat(getComputedStyle(e).fontSize));
        return {
          shown: view.getBoundingClientRect().width > 100,
          smallest: Math.min(...sizes),
          sideways: document.documentElement.scrollWidth - innerWidth,
          selectable: getComputedStyle(view).userSelect,
        };
      });
      assert.deepEqual(
        text,
        { shown: true, smallest: text.smallest >= 16 ? text.smallest : "under 16", sideways: 0, selectable: "text" },
        "the text view upright",
      );
      await screenshotTo(page, "screenshot-390x844-text.png", { fullPage: true });
      assert.deepEqual(page.kestovarErrors, []);
      await upright.close();
    },
  );
});
