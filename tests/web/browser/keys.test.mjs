// The keyboard on the page: browser key presses to the PC's keys through the program's own mapping (the
// desktop window's), which keys keep their browser meaning, the focus, and the type-ahead buffer.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { expectScreen, missing, nativeShot, openOnMap, openPage, press, settle, useSite } from "../lib/harness.mjs";

// The PC keys of a US keyboard's main block, row by row: the characters and the scan code of the first.
const usRows = [
  ["1234567890-=", 2],
  ["qwertyuiop[]", 16],
  ["asdfghjkl;'`", 30],
  ["\\zxcvbnm,./", 43],
];
const symbolCodes = {
  "-": "Minus",
  "=": "Equal",
  "[": "BracketLeft",
  "]": "BracketRight",
  ";": "Semicolon",
  "'": "Quote",
  "`": "Backquote",
  "\\": "Backslash",
  ",": "Comma",
  ".": "Period",
  "/": "Slash",
};
const codeOf = (c) => symbolCodes[c] ?? (c >= "0" && c <= "9" ? `Digit${c}` : `Key${c.toUpperCase()}`);
const usMainBlock = usRows.flatMap(([row, first]) =>
  [...row].map((c, i) => [`US ${c}`, press(codeOf(c), c), [c.charCodeAt(0), first + i], false]),
);
// The keypad with Num Lock on: each key's character and scan code.
const keypadCodes = {
  "/": "NumpadDivide",
  "*": "NumpadMultiply",
  "-": "NumpadSubtract",
  "+": "NumpadAdd",
  ".": "NumpadDecimal",
};
const usKeypad = [
  ["7", 71],
  ["8", 72],
  ["9", 73],
  ["-", 74],
  ["4", 75],
  ["5", 76],
  ["6", 77],
  ["+", 78],
  ["1", 79],
  ["2", 80],
  ["3", 81],
  ["0", 82],
  [".", 83],
  ["/", 53],
  ["*", 55],
].map(([c, scan]) => [
  `keypad ${c}, Num Lock on`,
  press(keypadCodes[c] ?? `Numpad${c}`, c, { numLock: true }),
  [c.charCodeAt(0), scan],
  false,
]);

// [what, press, expected [character, scan code] or null, the browser's meaning given up, layout map]
const mappings = [
  ["Up", press("ArrowUp", "ArrowUp"), [0, 72], true],
  ["Down", press("ArrowDown", "ArrowDown"), [0, 80], true],
  ["Left", press("ArrowLeft", "ArrowLeft"), [0, 75], true],
  ["Right", press("ArrowRight", "ArrowRight"), [0, 77], true],
  ["Home", press("Home", "Home"), [0, 71], true],
  ["End", press("End", "End"), [0, 79], true],
  ["PgUp", press("PageUp", "PageUp"), [0, 73], true],
  ["PgDn", press("PageDown", "PageDown"), [0, 81], true],
  ["Ins", press("Insert", "Insert"), [0, 82], false],
  ["Del", press("Delete", "Delete"), [0, 83], false],
  ["Ctrl+Home", press("Home", "Home", { ctrl: true }), [0, 119], false],
  ["Ctrl+Up has no code", press("ArrowUp", "ArrowUp", { ctrl: true }), null, false],
  ["Alt+Left is the browser's Back", press("ArrowLeft", "ArrowLeft", { alt: true }), null, false],
  ["Enter", press("Enter", "Enter"), [13, 28], true],
  ["keypad Enter", press("NumpadEnter", "Enter"), [13, 28], true],
  ["Ctrl+Enter", press("Enter", "Enter", { ctrl: true }), [10, 28], false],
  ["Esc", press("Escape", "Escape"), [27, 1], true],
  ["Tab", press("Tab", "Tab"), [9, 15], false],
  ["Shift+Tab", press("Tab", "Tab", { shift: true }), [0, 15], false],
  ["Backspace", press("Backspace", "Backspace"), [8, 14], false],
  ["Space", press("Space", " "), [32, 57], false],
  ["F1", press("F1", "F1"), [0, 59], false],
  ["F5 stays the browser's reload", press("F5", "F5"), [0, 63], false],
  ["F10", press("F10", "F10"), [0, 68], false],
  ["Shift+F1", press("F1", "F1", { shift: true }), [0, 84], false],
  ["Ctrl+F1", press("F1", "F1", { ctrl: true }), [0, 94], false],
  ["Alt+F1", press("F1", "F1", { alt: true }), [0, 104], false],
  ["F11 is the browser's", press("F11", "F11"), null, false],
  ["h", press("KeyH", "h"), [104, 35], false],
  ["Shift+H", press("KeyH", "H", { shift: true }), [72, 35], false],
  ["Caps Lock H", press("KeyH", "H", { capsLock: true }), [72, 35], false],
  ["Shift+Caps Lock h", press("KeyH", "h", { shift: true, capsLock: true }), [104, 35], false],
  ["Ctrl+R is the browser's reload and a control code", press("KeyR", "r", { ctrl: true }), [18, 19], false],
  ["Alt+X", press("KeyX", "x", { alt: true }), [0, 45], false],
  ["Meta+R is the system's", press("KeyR", "r", { meta: true }), null, false],
  ["French layout: the A position prints q", press("KeyA", "q"), [113, 30], false],
  ["7", press("Digit7", "7"), [55, 8], false],
  ["Shift+7 on a US layout", press("Digit7", "&", { shift: true }), [38, 8], false],
  ["Alt+1", press("Digit1", "1", { alt: true }), [0, 120], false],
  ["Ctrl+[ is Esc to the program", press("BracketLeft", "[", { ctrl: true }), [27, 26], true],
  ["Ctrl+2 is NUL", press("Digit2", "2", { ctrl: true }), [0, 3], false],
  ["ISO backslash key", press("IntlBackslash", "\\"), [92, 86], false],
  ["keypad 8, Num Lock off", press("Numpad8", "ArrowUp"), [0, 72], true],
  ["keypad 8, Num Lock on", press("Numpad8", "8", { numLock: true }), [56, 72], false],
  ["keypad 8, Num Lock on, Shift", press("Numpad8", "ArrowUp", { numLock: true, shift: true }), [0, 72], true],
  ["keypad 8, Num Lock off, Shift", press("Numpad8", "8", { shift: true }), [56, 72], false],
  ["keypad 9 as PgUp", press("Numpad9", "PageUp"), [0, 73], true],
  ["keypad 3 as PgDn", press("Numpad3", "PageDown"), [0, 81], true],
  ["keypad 5, Num Lock off", press("Numpad5", "Clear"), null, false],
  ["keypad 0, Num Lock off", press("Numpad0", "Insert"), [0, 82], false],
  ["keypad point, Num Lock on", press("NumpadDecimal", ".", { numLock: true }), [46, 83], false],
  ["keypad without Num Lock (macOS)", press("Numpad8", "8", { numLock: true, hasNumLock: false }), [0, 72], true],
  ["keypad +", press("NumpadAdd", "+"), [43, 78], false],
  ["Shift alone", press("ShiftLeft", "Shift", { shift: true }), null, false],
  ["Num Lock alone", press("NumLock", "NumLock"), null, false],
  ["a key the PC has not", press("AudioVolumeUp", "AudioVolumeUp"), null, false],
  ["a held key repeats", press("ArrowDown", "ArrowDown", { repeat: true }), [0, 80], true],
  [
    "German layout, Shift+7: the key's 7, shifted as the window shifts it",
    press("Digit7", "/", { shift: true }),
    [38, 8],
    false,
    { Digit7: "7" },
  ],
  [
    "German layout, AltGr+Q: Alt+Q to the PC",
    press("KeyQ", "@", { ctrl: true, alt: true }),
    [0, 16],
    false,
    { KeyQ: "q" },
  ],
  ...usMainBlock,
  ...usKeypad,
];

const skip = missing();
describe("keys", { skip }, () => {
  const site = useSite({ desktop: true });

  test("a table of browser key presses to PC keys, through the program's mapping", async () => {
    const page = await openPage(site.desktop, site.server.url);
    const mapped = await page.evaluate(
      (cases) =>
        cases.map(([, event, , , map]) => {
          const key = kestovarPage.pcKeyFor(event, map ? new Map(Object.entries(map)) : null);
          return [key && [key.character, key.scanCode], key !== null && key.programKey];
        }),
      mappings,
    );
    mappings.forEach(([what, , expected, prevented], i) => {
      assert.deepEqual(mapped[i], [expected, prevented], what);
    });
    assert.deepEqual(page.kestovarErrors, []);
    await page.close();
  });

  test("Num Lock decides the keypad, and only the program's keys lose their browser meaning", async () => {
    const page = await openOnMap(site.desktop, site.server.url);
    // Synthetic events carry the lock states that the test's keyboard cannot set.
    const sent = await page.evaluate(() =>
      [
        { code: "Numpad6", key: "ArrowRight", modifierNumLock: false },
        { code: "Numpad6", key: "6", modifierNumLock: true },
        { code: "F5", key: "F5" },
        { code: "ArrowUp", key: "ArrowUp" },
      ].map((init) => {
        const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
        document.getElementById("screen-area").dispatchEvent(event);
        return [init.code, kestovarPage.stats.lastKeys.at(-1), event.defaultPrevented];
      }),
    );
    assert.deepEqual(sent, [
      ["Numpad6", [0, 77], true],
      ["Numpad6", [54, 77], false],
      ["F5", [0, 63], false],
      ["ArrowUp", [0, 72], true],
    ]);
    await settle(page, 5);
    const expected = nativeShot(["Enter", "Right", "char:6", "F5", "Up"]);
    await expectScreen(page, expected.picture, "keypad and browser keys");
    assert.equal(await page.evaluate(() => kestovarPage.stats.bells), expected.bells, "bells");
    await page.close();
  });

  test("of keys that come faster than the program takes them, 15 wait and the rest ring the bell", async () => {
    const page = await openOnMap(site.desktop, site.server.url);
    // All in one task of the page, so that the program first looks at its keys when all twenty are there.
    await page.evaluate(() => {
      for (let i = 0; i < 20; i++) {
        document
          .getElementById("screen-area")
          .dispatchEvent(new KeyboardEvent("keydown", { code: "ArrowRight", key: "ArrowRight", bubbles: true }));
      }
    });
    await settle(page, 21);
    const expected = nativeShot(["Enter", ...Array(15).fill("Right")]);
    await expectScreen(page, expected.picture, "after twenty keys at once");
    assert.equal(await page.evaluate(() => kestovarPage.stats.bells), expected.bells + 5, "bells");
    await page.close();
  });

  test(
    "keys reach the program only in the application; Tab moves between it and the controls, and " +
      "every control acts on click",
    async () => {
      const page = await openOnMap(site.desktop, site.server.url);
      // Tab leaves the application for the next control; Shift+Tab comes back.
      await page.keyboard.press("Tab");
      const next = await page.evaluate(() => [document.activeElement.id, document.activeElement.tagName]);
      assert.notEqual(next[0], "screen-area");
      assert.ok(["BUTTON", "SELECT", "INPUT"].includes(next[1]), `Tab from the application reached ${next}`);
      // An arrow on a control is the control's: nothing reaches the program.
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("Shift+Tab");
      assert.deepEqual(
        await page.evaluate(() => [document.activeElement.id, kestovarPage.stats.keysSent]),
        ["screen-area", 1],
        "the focus after Shift+Tab, and the keys sent meanwhile",
      );
      // Enter on the focused Keypad toggle shows the pad, and sends nothing.
      await page.focus("#pad-toggle");
      await page.keyboard.press("Enter");
      assert.deepEqual(
        await page.evaluate(() => [document.body.classList.contains("pad-on"), kestovarPage.stats.keysSent]),
        [true, 1],
        "the pad, and the keys sent, after Enter on the Keypad toggle",
      );
      // A screen reader's activation: click() on the pad's Right button moves the highlight.
      await page.evaluate(() => document.querySelector('#pad button[aria-label="Right"]').click());
      await settle(page, 2);
      await expectScreen(page, nativeShot(["Enter", "Right"]).picture, "after click() on the pad's Right");
      // Space on a focused pad button presses that button, not Space.
      await page.focus('#pad button[aria-label="Left"]');
      await page.keyboard.press("Space");
      await settle(page, 3);
      assert.deepEqual(await page.evaluate(() => kestovarPage.stats.lastTaken.at(-1)), [0, 75], "Space on Left");
      await page.close();
    },
  );
});
