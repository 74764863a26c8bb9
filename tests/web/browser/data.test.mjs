// The data files on the page: one that never comes, or comes wrong, is named on the page and left out,
// and the program then reports it missing as the PC did.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { dataDir, expectScreen, missing, nativeShotWithout, waitFor, useSite } from "../lib/harness.mjs";

const skip = missing();
describe("data", { skip }, () => {
  const site = useSite({ desktop: true });

  test("a server that never answers, or answers with the wrong file, is named on the page", async () => {
    const picture = readFileSync(join(dataDir, "kestovar.001"));
    // [what, file, how the route answers, words the page must show]
    const cases = [
      ["no answer", "kestovar.003", null, "kestovar.003 did not arrive within 1 second"],
      [
        "a web page as 200",
        "kestovar.dat",
        { contentType: "text/html", body: "<html>not found</html>" },
        "kestovar.dat was refused: the server sent a web page (text/html) in its place",
      ],
      [
        "a fact file of the wrong size",
        "kestovar.dat",
        { contentType: "application/octet-stream", body: "x".repeat(100) },
        "kestovar.dat was refused: it is 100 bytes, not a whole number of records",
      ],
      [
        "a picture of the wrong kind",
        "kestovar.002",
        { contentType: "application/octet-stream", body: `<html>${"x".repeat(16391)}` },
        "kestovar.002 was refused: its first byte is 0x3C, not the picture tag 0xFD",
      ],
      [
        "a picture cut short",
        "kestovar.002",
        { contentType: "application/octet-stream", body: picture.subarray(0, 9000) },
        "kestovar.002 was refused: its header promises 16384 bytes but it has only 8993 after it",
      ],
      [
        "a server error",
        "kestovar.004",
        { status: 500, body: "" },
        "kestovar.004 could not be loaded: the server answered 500",
      ],
    ];
    for (const [what, file, answer, words] of cases) {
      const page = await site.desktop.newPage();
      await page.route(`**/${file}`, (route) => (answer ? route.fulfill(answer) : undefined));
      await page.goto(`${site.server.url}?fetch-limit-ms=1000`);
      await waitFor(page, () => globalThis.kestovarPage?.stats.waiting === true, null, `${what}: the program waiting`);
      const status = await page.evaluate(() => document.getElementById("status").textContent);
      assert.ok(
        status.includes(words) && status.includes("the program goes on without it"),
        `${what}: the page says "${status}", not "${words}"`,
      );
      await page.close();
    }
  });

  test("a data file the page cannot fetch is missing to the program, which says so as the PC did", async () => {
    const page = await site.desktop.newPage();
    await page.route("**/kestovar.003", (route) => route.fulfill({ status: 404, body: "" }));
    await page.goto(site.server.url);
    await waitFor(page, () => globalThis.kestovarPage?.stats.waiting === true, null, "the failure report's key wait");
    await expectScreen(page, nativeShotWithout("kestovar.003"), "the report of a missing title picture");
    await page.close();
  });
});
