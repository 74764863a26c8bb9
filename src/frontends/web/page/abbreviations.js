// The screen's abbreviations in the page's text: the program offers each ("sq.mi.", "square miles") and
// the text view shows it as written, marked with the words it stands for, which a screen reader can tell
// and a pointer shows. An abbreviation counts where it stands whole, as the program's own reader takes it:
// no letter or digit (nor any character beyond ASCII) just before or after it, unless it begins or ends
// with a sign ("(D)"); the longest one at each place.

function isLetterOrDigit(character) {
  return character !== undefined && (/[A-Za-z0-9]/.test(character) || character.charCodeAt(0) >= 0x80);
}

function standsWhole(text, at, letters) {
  if (!text.startsWith(letters, at)) {
    return false;
  }
  const end = at + letters.length;
  const startsApart = !isLetterOrDigit(text[at - 1]) || !isLetterOrDigit(letters[0]);
  const endsApart = !isLetterOrDigit(text[end]) || !isLetterOrDigit(letters.at(-1));
  return startsApart && endsApart;
}

function abbreviationAt(text, at, abbreviations) {
  let found = null;
  for (const abbreviation of abbreviations) {
    const longer = found === null || abbreviation.letters.length > found.letters.length;
    if (longer && standsWhole(text, at, abbreviation.letters)) {
      found = abbreviation;
    }
  }
  return found;
}

// The text in pieces, in order: plain strings, and each abbreviation it shows as { letters, words }.
export function abbreviatedPieces(text, abbreviations) {
  const pieces = [];
  let plain = "";
  let at = 0;
  while (at < text.length) {
    const found = abbreviationAt(text, at, abbreviations);
    if (found === null) {
      plain += text[at];
      at += 1;
      continue;
    }
    if (plain) {
      pieces.push(plain);
      plain = "";
    }
    pieces.push(found);
    at += found.letters.length;
  }
  if (plain) {
    pieces.push(plain);
  }
  return pieces;
}
