// fontx edit's page: the fonts' glyphs in a grid, drawn a screenful of
// rows at a time, so that it scrolls through any number of them, an editor
// of one glyph, and a preview line drawn by the server in all the fonts.
// Each edit goes to the server at once and stays there, in memory, until
// it is saved. Every request carries the token of the page's address, or
// the one its launch code (the address the browser was given) trades for.
"use strict";

let TOKEN = new URLSearchParams(location.search).get("token") || "";
const ROW_HEIGHT = 72;
const CELL_WIDTH = 64;
const EDITOR_SIZE = 480;

const $ = (id) => document.getElementById(id);

const state = {
  fonts: [],      // from /api/fonts, each with bitmap (Uint8Array) and byCode (Map code -> index)
  font: null,     // the font shown
  index: -1,      // its glyph in the editor
  active: 0,      // the grid's cursor
  dots: null,     // the editor's glyph bytes
  cursorX: 0,
  cursorY: 0,
  undo: [],
  redo: [],
  clipboard: null,
  queue: Promise.resolve(),
  columns: 1,
  quit: false,
};

// Figures the browser test reads.
window.fontxTimes = { gridDrawn: null, lastRoundTrip: null };

/* ---- the server ---- */

async function api(method, path, body) {
  const init = { method, headers: { "X-Fontx-Token": TOKEN } };
  if (body !== undefined) {
    init.headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  const res = await fetch(path, init);
  const type = res.headers.get("Content-Type") || "";
  if (!res.ok) {
    let message = res.status + " " + res.statusText;
    if (type.startsWith("application/json")) message = (await res.json()).error || message;
    const err = new Error(message);
    err.status = res.status;
    throw err;
  }
  if (type.startsWith("application/json")) return res.json();
  return res;
}

function say(message) {
  $("status").textContent = message;
}

function failed(err) {
  say("Refused: " + err.message);
}

/* ---- fonts and glyphs ---- */

function rowBytes(font) {
  return (font.width + 7) >> 3;
}

function glyphBytes(font) {
  return rowBytes(font) * font.height;
}

function codeLabel(font, code) {
  return (font.unicode ? "U+" : "0x") + code;
}

function glyphName(font, i) {
  const g = font.glyphs[i];
  return (g.char ? g.char + " " : "") + codeLabel(font, g.code);
}

async function loadFont(font) {
  const res = await api("GET", "/api/fonts/" + font.id + "/bitmaps");
  font.bitmap = new Uint8Array(await res.arrayBuffer());
  font.byCode = new Map();
  font.glyphs.forEach((g, i) => font.byCode.set(g.code, i));
}

// The list of the fonts, and the glyphs of the first: the others' when
// they are first shown.
async function loadAll() {
  const list = await api("GET", "/api/fonts");
  state.fonts = list.fonts;
  if (state.fonts.length) await loadFont(state.fonts[0]);
  const select = $("font");
  select.textContent = "";
  for (const f of state.fonts) {
    const o = document.createElement("option");
    o.value = f.id;
    o.textContent = f.path + " (" + f.name + ", " + f.width + " × " + f.height + ")";
    select.appendChild(o);
  }
}

// The font's list and glyphs anew, after its codes changed.
async function reloadFont(font) {
  const list = await api("GET", "/api/fonts");
  const fresh = list.fonts[font.id];
  font.glyphs = fresh.glyphs;
  font.unsaved = fresh.unsaved;
  await loadFont(font);
}

function glyphOf(font, i) {
  const n = glyphBytes(font);
  return font.bitmap.slice(i * n, (i + 1) * n);
}

function inked(font, bytes, x, y) {
  return (bytes[y * rowBytes(font) + (x >> 3)] & (0x80 >> (x & 7))) !== 0;
}

function setDot(font, bytes, x, y, on) {
  const at = y * rowBytes(font) + (x >> 3), bit = 0x80 >> (x & 7);
  if (on) bytes[at] |= bit;
  else bytes[at] &= ~bit;
}

// The rows as the server takes them: the bits past the width clear, even
// where the file had them set.
function rowsOf(font, bytes) {
  const rows = [], n = rowBytes(font), pad = (1 << (8 * n - font.width)) - 1;
  for (let y = 0; y < font.height; y++) {
    let r = "";
    for (let i = 0; i < n; i++) {
      const b = i === n - 1 ? bytes[y * n + i] & ~pad & 0xff : bytes[y * n + i];
      r += b.toString(16).padStart(2, "0").toUpperCase();
    }
    rows.push(r);
  }
  return rows;
}

function bytesOf(font, rows) {
  const n = rowBytes(font), out = new Uint8Array(n * font.height);
  rows.forEach((r, y) => {
    for (let i = 0; i < n; i++) out[y * n + i] = parseInt(r.substr(2 * i, 2), 16);
  });
  return out;
}

/* ---- the grid ---- */

const pool = [];

function gridRows() {
  return state.font ? Math.ceil(state.font.glyphs.length / state.columns) : 0;
}

function layOutGrid() {
  const grid = $("grid");
  state.columns = Math.max(1, Math.floor(grid.clientWidth / CELL_WIDTH));
  $("grid-space").style.height = gridRows() * ROW_HEIGHT + "px";
  grid.setAttribute("aria-rowcount", gridRows());
  grid.setAttribute("aria-colcount", state.columns);
  drawGrid();
}

let gridFrame = 0;
function scheduleGrid() {
  if (!gridFrame) gridFrame = requestAnimationFrame(() => { gridFrame = 0; drawGrid(); });
}

function drawCellGlyph(canvas, font, i) {
  if (canvas.width !== font.width || canvas.height !== font.height) {
    canvas.width = font.width;
    canvas.height = font.height;
  }
  const ctx = canvas.getContext("2d");
  const image = ctx.createImageData(font.width, font.height);
  const n = glyphBytes(font), base = i * n, row = rowBytes(font), px = image.data;
  for (let y = 0; y < font.height; y++)
    for (let x = 0; x < font.width; x++) {
      const on = font.bitmap[base + y * row + (x >> 3)] & (0x80 >> (x & 7));
      const p = (y * font.width + x) * 4;
      const v = on ? 0 : 255;
      px[p] = px[p + 1] = px[p + 2] = v;
      px[p + 3] = 255;
    }
  ctx.putImageData(image, 0, 0);
}

function makeRow() {
  const row = document.createElement("div");
  row.className = "row";
  row.setAttribute("role", "row");
  row.cells = [];
  $("grid-space").appendChild(row);
  return row;
}

function makeCell(row) {
  const cell = document.createElement("div");
  cell.className = "cell";
  cell.setAttribute("role", "gridcell");
  const canvas = document.createElement("canvas");
  canvas.setAttribute("aria-hidden", "true");
  const code = document.createElement("span");
  code.className = "code";
  code.setAttribute("aria-hidden", "true");
  const ch = document.createElement("span");
  ch.className = "char";
  ch.setAttribute("aria-hidden", "true");
  cell.append(canvas, code, ch);
  cell.addEventListener("click", () => {
    state.active = cell.glyph;
    openGlyph(cell.glyph);
    $("grid").focus();
  });
  row.appendChild(cell);
  row.cells.push(cell);
  return cell;
}

// The rows in view, and a few around them, from a pool of row elements.
function drawGrid() {
  const font = state.font, grid = $("grid");
  if (!font) return;
  const rows = gridRows();
  const first = Math.max(0, Math.floor(grid.scrollTop / ROW_HEIGHT) - 2);
  const last = Math.min(rows, Math.ceil((grid.scrollTop + grid.clientHeight) / ROW_HEIGHT) + 2);
  const need = last - first;
  while (pool.length < need) pool.push(makeRow());
  pool.forEach((row, k) => {
    const r = first + k;
    if (k >= need) {
      row.hidden = true;
      return;
    }
    row.hidden = false;
    row.style.transform = "translateY(" + r * ROW_HEIGHT + "px)";
    row.setAttribute("aria-rowindex", r + 1);
    while (row.cells.length < state.columns) makeCell(row);
    row.cells.forEach((cell, c) => {
      const i = r * state.columns + c;
      if (c >= state.columns || i >= font.glyphs.length) {
        cell.hidden = true;
        cell.glyph = -1;
        cell.removeAttribute("id");
        return;
      }
      cell.hidden = false;
      const g = font.glyphs[i];
      if (cell.glyph !== i || cell.font !== font || cell.stale) {
        cell.glyph = i;
        cell.font = font;
        cell.stale = false;
        cell.id = "cell-" + i;
        cell.setAttribute("aria-colindex", c + 1);
        cell.setAttribute("aria-label", glyphName(font, i));
        cell.children[1].textContent = g.code;
        cell.children[2].textContent = g.char;
        drawCellGlyph(cell.children[0], font, i);
      }
      cell.setAttribute("aria-selected", i === state.index ? "true" : "false");
      cell.classList.toggle("active", i === state.active);
    });
  });
  if (font.glyphs.length) grid.setAttribute("aria-activedescendant", "cell-" + state.active);
  else grid.removeAttribute("aria-activedescendant");
}

function redrawCell(i) {
  for (const row of pool) for (const cell of row.cells) if (cell.glyph === i) cell.stale = true;
  scheduleGrid();
}

function scrollToGlyph(i) {
  const grid = $("grid"), top = Math.floor(i / state.columns) * ROW_HEIGHT;
  if (top < grid.scrollTop) grid.scrollTop = top;
  else if (top + ROW_HEIGHT > grid.scrollTop + grid.clientHeight) grid.scrollTop = top + ROW_HEIGHT - grid.clientHeight;
  drawGrid();
}

function moveActive(to) {
  const n = state.font.glyphs.length;
  if (!n) return;
  state.active = Math.max(0, Math.min(n - 1, to));
  scrollToGlyph(state.active);
}

function gridKey(e) {
  if (!state.font) return;
  const cols = state.columns, page = cols * Math.max(1, Math.floor($("grid").clientHeight / ROW_HEIGHT));
  const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -cols, ArrowDown: cols, PageUp: -page, PageDown: page };
  if (e.key in moves) moveActive(state.active + moves[e.key]);
  else if (e.key === "Home") moveActive(0);
  else if (e.key === "End") moveActive(state.font.glyphs.length - 1);
  else if (e.key === "Enter" || e.key === " ") {
    openGlyph(state.active);
    $("editor").focus();
  } else return;
  e.preventDefault();
}

/* ---- the editor ---- */

function dotSize() {
  const f = state.font;
  return Math.floor(EDITOR_SIZE / Math.max(f.width, f.height));
}

function drawEditor() {
  const canvas = $("editor"), f = state.font;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = EDITOR_SIZE * ratio;
  canvas.height = EDITOR_SIZE * ratio;
  const ctx = canvas.getContext("2d");
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = "#e8e8e8";
  ctx.fillRect(0, 0, EDITOR_SIZE, EDITOR_SIZE);
  if (!f || !state.dots) return;
  const d = dotSize();
  for (let y = 0; y < f.height; y++)
    for (let x = 0; x < f.width; x++) {
      ctx.fillStyle = inked(f, state.dots, x, y) ? "#000" : "#fff";
      ctx.fillRect(x * d, y * d, d, d);
    }
  // Lines between the dots, and every eighth stronger.
  ctx.lineWidth = 1;
  for (let x = 0; x <= f.width; x++) {
    ctx.strokeStyle = x % 8 ? "#ccc" : "#999";
    ctx.beginPath();
    ctx.moveTo(x * d + 0.5, 0);
    ctx.lineTo(x * d + 0.5, f.height * d);
    ctx.stroke();
  }
  for (let y = 0; y <= f.height; y++) {
    ctx.strokeStyle = y % 8 ? "#ccc" : "#999";
    ctx.beginPath();
    ctx.moveTo(0, y * d + 0.5);
    ctx.lineTo(f.width * d, y * d + 0.5);
    ctx.stroke();
  }
  if (document.activeElement === canvas) {
    ctx.strokeStyle = "#1a66d2";
    ctx.lineWidth = 3;
    ctx.strokeRect(state.cursorX * d + 1.5, state.cursorY * d + 1.5, d - 3, d - 3);
  }
}

function describeCursor() {
  const f = state.font;
  if (!f || !state.dots) return;
  $("cursor").textContent = "Row " + (state.cursorY + 1) + ", column " + (state.cursorX + 1) + ": " +
    (inked(f, state.dots, state.cursorX, state.cursorY) ? "inked" : "blank");
}

function openGlyph(i) {
  const f = state.font;
  if (!f || i < 0 || i >= f.glyphs.length) {
    state.index = -1;
    state.dots = null;
    $("glyph-title").textContent = "No glyph";
    drawEditor();
    drawGrid();
    return;
  }
  state.index = i;
  state.active = i;
  state.dots = glyphOf(f, i);
  state.cursorX = Math.min(state.cursorX, f.width - 1);
  state.cursorY = Math.min(state.cursorY, f.height - 1);
  $("glyph-title").textContent = "Glyph " + glyphName(f, i);
  $("editor").setAttribute("aria-label", "Glyph editor, " + glyphName(f, i) + ", " + f.width + " by " + f.height + " dots");
  drawEditor();
  scrollToGlyph(i);
}

// Sends the glyph's new bytes, one request after another in order, and
// keeps the step for undo.
function commit(before, after, remember) {
  const f = state.font, code = f.glyphs[state.index].code;
  if (remember) {
    state.undo.push({ font: f, code, before, after });
    state.redo = [];
  }
  return send(f, code, after);
}

function send(f, code, bytes) {
  const i = f.byCode.get(code);
  if (i !== undefined) {
    f.bitmap.set(bytes, i * glyphBytes(f));
    redrawCell(i);
  }
  const rows = rowsOf(f, bytes);
  state.queue = state.queue.then(async () => {
    const start = performance.now();
    try {
      await api("PUT", "/api/fonts/" + f.id + "/glyphs/" + code, { rows });
      window.fontxTimes.lastRoundTrip = performance.now() - start;
      f.unsaved = true;
      showUnsaved();
      schedulePreview();
    } catch (err) {
      failed(err);
      // What the page shows goes back to what the server holds.
      try {
        await reloadFont(f);
        if (state.font === f) showFont(f);
      } catch (again) {
        failed(again);
      }
    }
  });
  return state.queue;
}

function change(edit) {
  if (!state.dots) return;
  const before = state.dots.slice();
  edit(state.font, state.dots);
  drawEditor();
  describeCursor();
  return commit(before, state.dots.slice(), true);
}

// The glyph's dots as rows of booleans, and back (padding bits kept).
function grid2d(f, bytes) {
  const g = [];
  for (let y = 0; y < f.height; y++) {
    const r = [];
    for (let x = 0; x < f.width; x++) r.push(inked(f, bytes, x, y));
    g.push(r);
  }
  return g;
}

function put2d(f, bytes, g) {
  for (let y = 0; y < f.height; y++) for (let x = 0; x < f.width; x++) setDot(f, bytes, x, y, !!(g[y] && g[y][x]));
}

function shift(dx, dy) {
  change((f, bytes) => {
    const g = grid2d(f, bytes), out = [];
    for (let y = 0; y < f.height; y++) {
      const r = [];
      for (let x = 0; x < f.width; x++) {
        const sx = x - dx, sy = y - dy;
        r.push(sx >= 0 && sy >= 0 && sx < f.width && sy < f.height ? g[sy][sx] : false);
      }
      out.push(r);
    }
    put2d(f, bytes, out);
  });
}

// Puts the glyph at code back as bytes say, null for none: a glyph deleted
// comes back, one added goes, the list then read anew.
async function restore(f, code, bytes) {
  if (bytes && f.byCode.has(code)) return send(f, code, bytes);
  if (!bytes && !f.byCode.has(code)) return;
  await state.queue;
  if (bytes) await api("PUT", "/api/fonts/" + f.id + "/glyphs/" + code, { rows: rowsOf(f, bytes) });
  else await api("DELETE", "/api/fonts/" + f.id + "/glyphs/" + code);
  await reloadFont(f);
  showFont(f);
  schedulePreview();
}

async function undoStep(from, to, which) {
  const step = from.pop();
  if (!step) {
    say("Nothing to " + which);
    return;
  }
  to.push(step);
  const bytes = which === "undo" ? step.before : step.after;
  if (state.font !== step.font) showFont(step.font);
  try {
    await restore(step.font, step.code, bytes);
  } catch (err) {
    failed(err);
    return;
  }
  const i = step.font.byCode.get(step.code);
  if (i !== undefined) openGlyph(i);
  describeCursor();
  say((which === "undo" ? "Undone: " : "Redone: ") +
    (i !== undefined ? glyphName(step.font, i) : "the glyph " + codeLabel(step.font, step.code) + " deleted"));
}

let painting = null;

function dotAt(e) {
  const r = $("editor").getBoundingClientRect(), d = dotSize(), f = state.font;
  const x = Math.floor((e.clientX - r.left - 1) / d), y = Math.floor((e.clientY - r.top - 1) / d);
  return x >= 0 && y >= 0 && x < f.width && y < f.height ? [x, y] : null;
}

function editorDown(e) {
  if (!state.dots || e.button !== 0) return;
  const at = dotAt(e);
  if (!at) return;
  e.preventDefault();
  $("editor").focus();
  $("editor").setPointerCapture(e.pointerId);
  const on = !inked(state.font, state.dots, at[0], at[1]);
  painting = { on, before: state.dots.slice() };
  [state.cursorX, state.cursorY] = at;
  setDot(state.font, state.dots, at[0], at[1], on);
  drawEditor();
}

function editorMove(e) {
  if (!painting) return;
  const at = dotAt(e);
  if (!at) return;
  [state.cursorX, state.cursorY] = at;
  setDot(state.font, state.dots, at[0], at[1], painting.on);
  drawEditor();
}

function editorUp() {
  if (!painting) return;
  const before = painting.before;
  painting = null;
  describeCursor();
  commit(before, state.dots.slice(), true);
}

function editorKey(e) {
  if (!state.dots) return;
  const f = state.font;
  const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  if (e.key in moves && !e.ctrlKey && !e.metaKey) {
    state.cursorX = Math.max(0, Math.min(f.width - 1, state.cursorX + moves[e.key][0]));
    state.cursorY = Math.max(0, Math.min(f.height - 1, state.cursorY + moves[e.key][1]));
    drawEditor();
    describeCursor();
  } else if (e.key === " " && !e.ctrlKey) {
    change((f, bytes) => setDot(f, bytes, state.cursorX, state.cursorY, !inked(f, bytes, state.cursorX, state.cursorY)));
  } else return;
  e.preventDefault();
}

/* ---- fonts, saving, finding, adding ---- */

function showUnsaved() {
  const any = state.fonts.some((f) => f.unsaved);
  const name = state.font ? state.font.name : "";
  document.title = (any ? "• " : "") + "fontx edit" + (name ? " – " + name : "") + (any ? " (unsaved edits)" : "");
  $("save").textContent = state.font && state.font.unsaved ? "Save •" : "Save";
  $("save").setAttribute("aria-label", state.font && state.font.unsaved ? "Save, edits unsaved" : "Save");
}

function showFont(font) {
  state.font = font;
  $("font").value = font.id;
  $("font-info").textContent = font.width + " × " + font.height + " dots, " + font.code_type + "-byte, " +
    font.encoding + (font.unicode ? ", Unicode codes" : "");
  $("glyph-count").textContent = "(" + font.glyphs.length.toLocaleString("en") + ")";
  $("delete").disabled = font.code_type === "single";
  for (const row of pool) for (const cell of row.cells) cell.stale = true;
  layOutGrid();
  openGlyph(Math.min(Math.max(state.index, 0), font.glyphs.length - 1));
  showUnsaved();
}

async function save(force) {
  const f = state.font;
  await state.queue;
  try {
    const r = await api("POST", "/api/fonts/" + f.id + "/save", force ? { force: true } : {});
    f.unsaved = false;
    if (r.note) {
      // Blocks merged: the glyphs that fill their gaps are codes now.
      await reloadFont(f);
      showFont(f);
    }
    showUnsaved();
    say("Saved " + f.path + (r.note ? ": " + r.note : ""));
  } catch (err) {
    if (err.status === 409 && !force && confirm(err.message + "\n\nReplace the file with the edited font?")) return save(true);
    failed(err);
  }
}

// A character, U+XXXX, or a code in hexadecimal: two to four digits, or
// one after 0x (a digit alone is the character).
function parseWanted(text) {
  if (text !== " ") text = text.trim();
  const u = /^U\+([0-9A-Fa-f]{1,6})$/i.exec(text);
  if (u && parseInt(u[1], 16) <= 0x10FFFF) return { char: String.fromCodePoint(parseInt(u[1], 16)) };
  if ([...text].length === 1) return { char: text };
  const h = /^(?:0x([0-9A-Fa-f]{1,4})|([0-9A-Fa-f]{2,4}))$/i.exec(text);
  if (h) return { code: (h[1] || h[2]).toUpperCase() };
  return null;
}

function padCode(font, code) {
  return code.padStart(font.code_type === "single" ? 2 : 4, "0");
}

async function codeOf(font, wanted) {
  if (wanted.code) return padCode(font, wanted.code);
  const r = await api("GET", "/api/fonts/" + font.id + "/code?char=" + encodeURIComponent(wanted.char));
  return r.code;
}

async function find(text) {
  const f = state.font, wanted = parseWanted(text);
  if (!wanted) {
    say("Give one character, U+XXXX, or a code in hexadecimal");
    return;
  }
  let i = -1;
  if (wanted.char !== undefined) i = f.glyphs.findIndex((g) => g.char === wanted.char);
  else i = f.byCode.has(padCode(f, wanted.code)) ? f.byCode.get(padCode(f, wanted.code)) : -1;
  if (i < 0) {
    say((wanted.char !== undefined ? wanted.char : wanted.code) + " is not in the font");
    return;
  }
  openGlyph(i);
  say("Found " + glyphName(f, i));
}

async function add(text) {
  const f = state.font, wanted = parseWanted(text);
  if (!wanted) {
    say("Give one character, U+XXXX, or a code in hexadecimal");
    return;
  }
  try {
    const code = await codeOf(f, wanted);
    if (f.byCode.has(code)) {
      openGlyph(f.byCode.get(code));
      say(glyphName(f, f.byCode.get(code)) + " is in the font already");
      return;
    }
    await state.queue;
    const blank = new Uint8Array(glyphBytes(f));
    await api("PUT", "/api/fonts/" + f.id + "/glyphs/" + code, { rows: rowsOf(f, blank) });
    state.undo.push({ font: f, code, before: null, after: blank });
    state.redo = [];
    await reloadFont(f);
    showFont(f);
    openGlyph(f.byCode.get(code));
    say("Added " + glyphName(f, state.index));
  } catch (err) {
    failed(err);
  }
}

async function remove() {
  const f = state.font;
  if (state.index < 0) return;
  const name = glyphName(f, state.index), code = f.glyphs[state.index].code, at = state.index;
  try {
    await state.queue;
    const before = glyphOf(f, at);
    await api("DELETE", "/api/fonts/" + f.id + "/glyphs/" + code);
    // Undo puts the glyph back.
    state.undo.push({ font: f, code, before, after: null });
    state.redo = [];
    await reloadFont(f);
    state.index = Math.min(at, f.glyphs.length - 1);
    showFont(f);
    schedulePreview();
    say("Deleted " + name);
  } catch (err) {
    failed(err);
  }
}

/* ---- the preview ---- */

let previewTimer = 0, previewUrl = null;
function schedulePreview() {
  clearTimeout(previewTimer);
  previewTimer = setTimeout(drawPreview, 120);
}

async function drawPreview() {
  const text = $("preview-text").value, img = $("preview");
  if (!text) {
    img.hidden = true;
    return;
  }
  try {
    await state.queue;
    const res = await api("GET", "/api/render?scale=2&text=" + encodeURIComponent(text));
    const url = URL.createObjectURL(await res.blob());
    if (previewUrl) URL.revokeObjectURL(previewUrl);
    previewUrl = url;
    img.src = url;
    img.alt = "Preview of " + text;
    img.hidden = false;
  } catch (err) {
    img.hidden = true;
    failed(err);
  }
}

/* ---- start ---- */

function wire() {
  const grid = $("grid"), editor = $("editor");
  grid.addEventListener("scroll", scheduleGrid, { passive: true });
  grid.addEventListener("keydown", gridKey);
  window.addEventListener("resize", layOutGrid);
  editor.addEventListener("pointerdown", editorDown);
  editor.addEventListener("pointermove", editorMove);
  editor.addEventListener("pointerup", editorUp);
  editor.addEventListener("pointercancel", editorUp);
  editor.addEventListener("keydown", editorKey);
  editor.addEventListener("focus", () => { drawEditor(); describeCursor(); });
  editor.addEventListener("blur", drawEditor);
  $("font").addEventListener("change", async (e) => {
    const font = state.fonts[Number(e.target.value)];
    try {
      if (!font.bitmap) await loadFont(font);
      showFont(font);
    } catch (err) {
      failed(err);
    }
  });
  $("find-form").addEventListener("submit", (e) => { e.preventDefault(); find($("find").value); });
  $("add-form").addEventListener("submit", (e) => { e.preventDefault(); add($("add").value); });
  $("save").addEventListener("click", () => save(false));
  $("undo").addEventListener("click", () => undoStep(state.undo, state.redo, "undo"));
  $("redo").addEventListener("click", () => undoStep(state.redo, state.undo, "redo"));
  $("clear").addEventListener("click", () => change((f, bytes) => put2d(f, bytes, [])));
  $("invert").addEventListener("click", () => change((f, bytes) => put2d(f, bytes, grid2d(f, bytes).map((r) => r.map((v) => !v)))));
  $("shift-up").addEventListener("click", () => shift(0, -1));
  $("shift-down").addEventListener("click", () => shift(0, 1));
  $("shift-left").addEventListener("click", () => shift(-1, 0));
  $("shift-right").addEventListener("click", () => shift(1, 0));
  $("copy").addEventListener("click", () => {
    if (!state.dots) return;
    state.clipboard = grid2d(state.font, state.dots);
    say("Copied " + glyphName(state.font, state.index));
  });
  $("paste").addEventListener("click", () => {
    if (!state.clipboard) {
      say("Nothing copied yet");
      return;
    }
    change((f, bytes) => put2d(f, bytes, state.clipboard));
  });
  $("delete").addEventListener("click", remove);
  $("preview-text").addEventListener("input", schedulePreview);
  $("quit").addEventListener("click", async () => {
    if (state.fonts.some((f) => f.unsaved) && !confirm("Some fonts have unsaved edits. Quit all the same?")) return;
    await state.queue;
    state.quit = true;
    await api("POST", "/api/quit").catch(() => {});
    say("fontx edit has stopped: this page can be closed.");
  });
  document.addEventListener("keydown", (e) => {
    const key = e.key.toLowerCase();
    if (!(e.ctrlKey || e.metaKey)) return;
    const inText = e.target.tagName === "INPUT";
    if (key === "s") save(false);
    else if (key === "z" && !inText) undoStep(e.shiftKey ? state.redo : state.undo, e.shiftKey ? state.undo : state.redo,
      e.shiftKey ? "redo" : "undo");
    else if (key === "y" && !inText) undoStep(state.redo, state.undo, "redo");
    else return;
    e.preventDefault();
  });
  window.addEventListener("beforeunload", (e) => {
    if (!state.quit && state.fonts.some((f) => f.unsaved)) {
      e.preventDefault();
      e.returnValue = "";
    }
  });
}

// A launch code is good once: it is traded for the token, which takes its
// place in the address, so that a reload works.
async function launch() {
  const code = new URLSearchParams(location.search).get("launch");
  if (code === null || TOKEN) return;
  const res = await fetch("/api/launch", { method: "POST", headers: { "X-Fontx-Launch": code } });
  const answer = await res.json();
  if (!res.ok) throw new Error(answer.error || res.status + " " + res.statusText);
  TOKEN = answer.token;
  history.replaceState(null, "", "/?token=" + encodeURIComponent(TOKEN) + location.hash);
}

async function start() {
  wire();
  try {
    await launch();
    await loadAll();
  } catch (err) {
    say("The fonts cannot be read from fontx edit: " + err.message);
    return;
  }
  if (!state.fonts.length) return;
  $("preview-text").value = state.fonts[0].glyphs.slice(0, 8).map((g) => g.char).join("");
  showFont(state.fonts[0]);
  window.fontxTimes.gridDrawn = performance.now();
  document.body.dataset.ready = "1";
  schedulePreview();
}

start();
