#!/usr/bin/env node
// The page's "Go to state" find, a keystroke at a time, in Chromium: each question typed a letter at a time,
// timed in the page both as the program's find alone (kestovarPage.offersFor, what each keystroke asks)
// and as the whole keystroke in the field (its input event: the find, the list rebuilt, the words said).
//
//   node bench/page_find.mjs      (after scripts/web; KESTOVAR_WEB names another build, CHROMIUM a browser)

import { launchBrowser, missing, openOnMap, serve, siteDir } from "../tests/web/lib/harness.mjs";

const questions = ["cardinal", "1889", "republican governor", "bulls", "zzzz"];
const rounds = 20;

const notHere = missing();
if (notHere) {
  console.error(`bench/page_find.mjs: ${notHere}`);
  process.exit(1);
}
const server = await serve(siteDir);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ serviceWorkers: "block" });
  const page = await openOnMap(context, server.url);
  console.log("question              find alone   whole keystroke   (microseconds a keystroke, mean of 20 rounds)");
  for (const question of questions) {
    const [alone, whole] = await page.evaluate(
      ([words, times]) => {
        const input = document.getElementById("goto-input");
        const perKey = (typeOne) => {
          const start = performance.now();
          for (let round = 0; round < times; round++) {
            for (let end = 1; end <= words.length; end++) {
              typeOne(words.slice(0, end));
            }
          }
          return ((performance.now() - start) / (times * words.length)) * 1000;
        };
        perKey((text) => kestovarPage.offersFor(text)); // once unmeasured, for the page to warm to it
        const alone = perKey((text) => kestovarPage.offersFor(text));
        const whole = perKey((text) => {
          input.value = text;
          input.dispatchEvent(new Event("input"));
        });
        input.value = "";
        input.dispatchEvent(new Event("input"));
        return [alone, whole];
      },
      [question, rounds],
    );
    console.log(`${question.padEnd(20)} ${alone.toFixed(1).padStart(11)} ${whole.toFixed(1).padStart(17)}`);
  }
} finally {
  await browser.close();
  server.stop();
}
