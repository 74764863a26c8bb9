// The screen on the page: the frame as the program made it (320x200 or 640x200) is drawn once for each
// frame into a canvas a whole number of times its size, and the browser's compositor scales that canvas
// to the 4:3 box the page's style gives it, so that a frame costs the same whatever the box's size. Two
// looks:
// - sharp: the whole-number enlargement without filtering, the rest of the way smoothed, so that every
//   pixel of the screen is as wide and as tall as every other at any size;
// - crt: as a colour monitor of the time showed it: above the picture a mask of one scanline a row,
//   whose light follows the beam's profile, and a faint aperture grille where the pixels are wide enough
//   to carry it; beneath the mask a slight glow around bright pixels (the frame again at its own size,
//   blurred as it is drawn, which the compositor enlarges). The mask is drawn by the browser once for each
//   size of the box, never for a frame;
// - contrast: drawn as sharp, the program drawing the frame in the high-contrast look's colours.

export const looks = ["sharp", "crt", "contrast"];

// The largest 4:3 box inside the area, in whole device pixels (at least one).
export function fitBox(areaWidth, areaHeight) {
  if (areaWidth * 3 <= areaHeight * 4) {
    return [Math.max(1, areaWidth), Math.max(1, Math.round((areaWidth * 3) / 4))];
  }
  return [Math.max(1, Math.round((areaHeight * 4) / 3)), Math.max(1, areaHeight)];
}

// The whole factors the frame is enlarged by on its way into a box: as large as fit, at least one.
export function prescaleOf(frameWidth, frameHeight, box) {
  return [Math.max(1, Math.floor(box[0] / frameWidth)), Math.max(1, Math.floor(box[1] / frameHeight))];
}

// parts: { box (the element sized 4:3 by the page's style), canvas, glow (a canvas of the frame's size
// under the mask), mask }. statistics counts the frames drawn and keeps the sizes they were drawn at.
export function createScreen(parts, statistics) {
  const { box, canvas, glow, mask } = parts;
  // The frame as the program made it: an ImageData over the program's own memory, which holds the frame
  // until the next present; and a canvas of its size that keeps what was put into it.
  let frame = null;
  const source = document.createElement("canvas");
  const sourceContext = source.getContext("2d");
  const context = canvas.getContext("2d");
  const glowing = glow.getContext("2d");
  let look = "sharp";
  let deviceBox = [canvas.width, canvas.height];

  // Draws rows top to top + count - 1 of the frame again (all of them when the canvas changed size,
  // which clears it).
  function draw(top = 0, count = frame?.height ?? 0) {
    if (frame === null) {
      return;
    }
    const [across, down] = prescaleOf(frame.width, frame.height, deviceBox);
    const width = frame.width * across;
    const height = frame.height * down;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      top = 0;
      count = frame.height;
    }
    if (count <= 0) {
      return;
    }
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, top, frame.width, count, 0, top * down, width, count * down);
    // Exactly the box: nothing is left for the compositor to smooth.
    canvas.classList.toggle("whole", width === deviceBox[0] && height === deviceBox[1]);
    if (look === "crt") {
      glowBand(top, count);
    }
    statistics.composed++;
    statistics.drawn = { box: [...deviceBox], canvas: [width, height], rows: count };
  }

  // The glow of the rows drawn again, and of those its blur reaches from them.
  const glowReach = 3;
  function glowBand(top, count) {
    const from = Math.max(0, top - glowReach);
    const to = Math.min(frame.height, top + count + glowReach);
    glowing.save();
    glowing.beginPath();
    glowing.rect(0, from, glow.width, to - from);
    glowing.clip();
    glowing.clearRect(0, from, glow.width, to - from);
    glowing.filter = "blur(0.8px)";
    glowing.drawImage(source, 0, 0);
    glowing.restore();
  }
  // The mask's grille favours one of red, green and blue in each device column, where a pixel of the
  // frame is at least three device columns wide (below that it would beat against the pixels).
  function shapeMask() {
    const ratio = window.devicePixelRatio || 1;
    const frameWidth = frame === null ? 320 : frame.width;
    box.style.setProperty("--device-pixel", `${1 / ratio}px`);
    mask.classList.toggle("grille", deviceBox[0] / frameWidth >= 3);
  }

  function setDeviceBox(width, height) {
    const fitted = fitBox(width, height);
    if (fitted[0] === deviceBox[0] && fitted[1] === deviceBox[1]) {
      return;
    }
    deviceBox = fitted;
    shapeMask();
    draw();
  }

  // The box's size in device pixels, as the browser lays it out.
  if (typeof ResizeObserver === "function") {
    new ResizeObserver((entries) => {
      const entry = entries[entries.length - 1];
      const device = entry.devicePixelContentBoxSize?.[0];
      if (device) {
        setDeviceBox(Math.round(device.inlineSize), Math.round(device.blockSize));
      } else {
        const ratio = window.devicePixelRatio || 1;
        setDeviceBox(Math.round(entry.contentRect.width * ratio), Math.round(entry.contentRect.height * ratio));
      }
    }).observe(box);
  }

  return {
    // The frame's pixels, four bytes each, at offset in buffer (the program's memory, where they stay
    // until the next present): count rows from top changed since the last present.
    present(buffer, offset, width, height, top = 0, count = height) {
      if (
        frame === null ||
        frame.data.buffer !== buffer ||
        frame.data.byteOffset !== offset ||
        frame.width !== width ||
        frame.height !== height
      ) {
        frame = new ImageData(new Uint8ClampedArray(buffer, offset, width * height * 4), width, height);
        if (source.width !== width || source.height !== height) {
          source.width = width;
          source.height = height;
          glow.width = width;
          glow.height = height;
          shapeMask();
        }
        top = 0;
        count = height;
      }
      if (count > 0) {
        sourceContext.putImageData(frame, 0, 0, 0, top, width, count);
        draw(top, count);
      }
    },
    // The program has ended and may free the memory the frame is in: the page keeps a copy of its own.
    keepFrame() {
      if (frame !== null) {
        frame = new ImageData(new Uint8ClampedArray(frame.data), frame.width, frame.height);
      }
    },
    setLook(name) {
      look = looks.includes(name) ? name : "sharp";
      box.dataset.look = look;
      draw();
      return look;
    },
    look: () => look,
    // The frame as the program made it, for the browser test.
    frame: () => frame,
    // Where a point of the page is on the screen, in the frame's pixels; null beside the picture.
    pixelAt(clientX, clientY) {
      const shown = canvas.getBoundingClientRect();
      if (shown.width <= 0 || shown.height <= 0 || frame === null) {
        return null;
      }
      const x = Math.floor(((clientX - shown.left) * frame.width) / shown.width);
      const y = Math.floor(((clientY - shown.top) * frame.height) / shown.height);
      if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
        return null;
      }
      return [x, y];
    },
    deviceBox: () => deviceBox,
    canvasSize: () => [canvas.width, canvas.height],
  };
}
