// The served site: one page, its icon and manifest, the page opened from disk (which says what to open
// instead and shows no control that cannot work there), and a script that fails named on the page.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { describe, test } from "node:test";

import { decodePng, missing, siteDir, useSite, waitFor } from "../lib/harness.mjs";

const skip = missing();
describe("site", { skip }, () => {
  const site = useSite();

  test("one page, its icons, and a manifest that makes it installable", () => {
    assert.deepEqual(
      readdirSync(siteDir).filter((name) => name.endsWith(".html")),
      ["index.html"],
    );
    const manifest = JSON.parse(readFileSync(join(siteDir, "manifest.webmanifest"), "utf8"));
    const sizes = manifest.icons.map((icon) => {
      const png = decodePng(readFileSync(join(siteDir, icon.src)));
      return `${icon.sizes}=${png.width}x${png.height}`;
    });
    assert.deepEqual(sizes, ["32x32=32x32", "192x192=192x192", "512x512=512x512"], "the manifest's icons");
    assert.deepEqual([manifest.name, manifest.start_url, manifest.display], ["KESTOVAR", "./", "standalone"]);
  });

  test("opened from disk, the page names the single-file page from its own folder and hides its controls", async () => {
    const context = await site.browser.newContext({ viewport: { width: 1024, height: 800 } });
    const page = await context.newPage();
    await page.goto(pathToFileURL(join(siteDir, "index.html")).href);
    await waitFor(
      page,
      () => document.getElementById("status").textContent.includes("single-file"),
      null,
      "the words from disk",
    );
    const shown = await page.evaluate(() => ({
      words: document.getElementById("status").textContent,
      link: document.querySelector("#status a")?.href,
      controls: [...document.querySelectorAll("#bar button, #bar input, #bar select, #screen-area")]
        .filter((control) => control.getClientRects().length > 0)
        .map((control) => control.id || control.tagName),
    }));
    for (const needed of ["../single/kestovar.html from this folder", "serve this folder", "http.server"]) {
      assert.ok(shown.words.includes(needed), `index.html from disk says "${shown.words}", without "${needed}"`);
    }
    assert.equal(shown.link, pathToFileURL(join(siteDir, "..", "single", "kestovar.html")).href, "the link");
    assert.deepEqual(shown.controls, [], "controls shown from disk");
    await context.close();
  });

  test("a page script that cannot be fetched, or cannot run, is named on the page", async () => {
    const context = await site.browser.newContext({ viewport: { width: 1024, height: 800 }, serviceWorkers: "block" });
    // [what, how the route answers kestovar.js, words the page must show]
    const cases = [
      ["a server error", { status: 500, body: "" }, "kestovar.js could not be loaded"],
      [
        "a web page in its place",
        { contentType: "text/html", body: "<html>moved</html>" },
        "kestovar.js could not be loaded",
      ],
      ["garbage", { contentType: "text/javascript", body: "\u0000\u0001garbage(" }, "kestovar.js could not be run"],
      ["no answer", null, "kestovar.js did not start within 1 seconds"],
    ];
    for (const [what, answer, words] of cases) {
      const page = await context.newPage();
      await page.route("**/kestovar.js", (route) => (answer ? route.fulfill(answer) : undefined));
      await page.goto(`${site.server.url}?fetch-limit-ms=1000`, { waitUntil: "commit" });
      await waitFor(
        page,
        (words) => document.getElementById("status").textContent.includes(words),
        words,
        `${what}: "${words}"`,
        5000,
      );
      await page.close();
    }
    await context.close();
  });
});
