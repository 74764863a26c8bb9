// The page's naming of key presses, before the program's mapping: node --test, no browser.
import assert from "node:assert/strict";
import { test } from "node:test";

import { hidPosition, layoutCharacter, pcKeyFor } from "../../../src/frontends/web/page/keyboard.js";
import { press } from "../lib/harness.mjs";

test("layout character: key values to the code point the program's mapping takes", () => {
  const germanMap = new Map([
    ["Digit7", "7"],
    ["KeyQ", "q"],
  ]);
  // [what, press, layout map, expected code point]
  const cases = [
    ["a letter", press("KeyA", "a"), null, 0x61],
    ["a capital", press("KeyA", "A", { shift: true }), null, 0x41],
    ["a key value that names the key", press("Enter", "Enter"), null, 0],
    ["a dead key", press("BracketLeft", "Dead"), null, 0],
    ["no key value", press("KeyA", ""), null, 0],
    ["a character beyond ASCII", press("Digit2", "\u00e9"), null, 0xe9],
    ["a character beyond 16 bits", press("KeyA", "\u{1d11e}"), null, 0x1d11e],
    ["two characters", press("KeyA", "ab"), null, 0],
    ["Shift takes the key's own character from the map", press("Digit7", "/", { shift: true }), germanMap, 0x37],
    ["AltGr takes it too", press("KeyQ", "@", { ctrl: true, alt: true }), germanMap, 0x71],
    ["a plain key keeps its key value over a stale map", press("KeyQ", "a"), germanMap, 0x61],
    ["a key missing from the map keeps its key value", press("Slash", "-", { shift: true }), germanMap, 0x2d],
  ];
  for (const [what, event, map, expected] of cases) {
    assert.equal(layoutCharacter(event, map), expected, what);
  }
});

test("key positions: KeyboardEvent codes to USB HID usage codes, 0 for keys the PC has not", () => {
  const cases = [
    ["KeyA", 4],
    ["KeyZ", 29],
    ["Digit1", 30],
    ["Digit0", 39],
    ["Enter", 40],
    ["F1", 58],
    ["F12", 69],
    ["Numpad1", 89],
    ["Numpad9", 97],
    ["Numpad0", 98],
    ["ArrowUp", 82],
    ["MetaRight", 231],
    ["AudioVolumeUp", 0],
    ["toString", 0],
    ["__proto__", 0],
  ];
  for (const [code, position] of cases) {
    assert.equal(hidPosition(code), position, code);
  }
});

test("pcKeyFor hands the mapping the position and the layout's character, and its answer back", () => {
  const asked = [];
  const mapKey = (question) => {
    asked.push(question);
    return question.position === 0 ? null : { character: 1, scanCode: 2, programKey: false };
  };
  assert.deepEqual(pcKeyFor(mapKey, press("KeyQ", "@", { ctrl: true, alt: true }), new Map([["KeyQ", "q"]])), {
    character: 1,
    scanCode: 2,
    programKey: false,
  });
  assert.equal(pcKeyFor(mapKey, press("AudioVolumeUp", "AudioVolumeUp"), null), null);
  assert.deepEqual([asked[0].position, asked[0].character, asked[0].ctrl, asked[0].alt], [20, 0x71, true, true]);
});
