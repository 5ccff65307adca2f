// The browser build played in Debian's headless Chromium, as a phone
// (390x844, touch) and as a desktop window (mouse): the site is served on
// 127.0.0.1 by web/serve.py, every request elsewhere fails the test.
//
//   node browser_test.cjs --site DIR --desktop TOLLWAY --out DIR --serve web/serve.py
//
// Phone: first load (transfer size, time to interactive), the consent
// popup, taps on the booth through touch events, a collect, an upgrade, the
// page hidden (the game's pause path saves), a reload that keeps the
// progress (the save read back by the desktop executable), the frame time.
// Then the cross-promotion kit's video creatives against a campaign on the
// loopback: one played by the browser's video element, one on the still.
// Desktop window: the consent popup compared with the desktop build's
// picture of the same moment.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const { spawn, execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");
const png = require("./png.cjs");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const out = args.out;
fs.mkdirSync(out, { recursive: true });

let passed = 0, failed = 0;
const report = {};
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail !== undefined ? ": " + detail : ""}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function startServer() {
  return new Promise((resolve, reject) => {
    const p = spawn("python3", [args.serve, "--dir", args.site, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
    p.stdout.once("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({ proc: p, url: m[0] });
      else reject(new Error("server said: " + d));
    });
    p.once("exit", (code) => reject(new Error("server exited " + code)));
  });
}

function chromiumPath() {
  return execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
}

// The desktop executable's view of a save written by the page.
function dumpSave(bytes, name) {
  const file = path.join(out, name);
  fs.writeFileSync(file, Buffer.from(bytes));
  return JSON.parse(execFileSync(args.desktop, ["save", "dump", file], { env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" } }).toString());
}

// Finds a member anywhere in the dump (records nest).
function findMember(v, name) {
  if (v && typeof v === "object") {
    if (Object.prototype.hasOwnProperty.call(v, name)) return v[name];
    for (const k of Object.keys(v)) {
      const r = findMember(v[k], name);
      if (r !== undefined) return r;
    }
  }
  return undefined;
}

async function waitFirstFrame(page, timeoutMs) {
  await page.waitForFunction(() => window.tollwayStats && window.tollwayStats.firstFrameMs !== null, { timeout: timeoutMs, polling: 100 });
  return page.evaluate(() => window.tollwayStats.firstFrameMs);
}

async function shot(page, name) {
  const file = path.join(out, name);
  await page.screenshot({ path: file });
  return png.decode(fs.readFileSync(file));
}

async function readFile(page, p) {
  return page.evaluate((p) => {
    try { return Array.from(FS.readFile(p)); } catch (e) { return null; }
  }, p);
}

// Every request must stay on the loopback; the transferred bytes are summed.
async function watchNetwork(page, outside, counter) {
  const cdp = await page.target().createCDPSession();
  await cdp.send("Network.enable");
  cdp.on("Network.requestWillBeSent", (e) => {
    const u = e.request.url;
    if (!/^(http:\/\/127\.0\.0\.1[:/]|data:|blob:)/.test(u)) outside.push(u);
  });
  cdp.on("Network.loadingFinished", (e) => { counter.bytes += e.encodedDataLength; });
  return cdp;
}

// The game's layout as shares of the window: a portrait phone is filled; a
// wider window shows the portrait game centred at full height. The points
// were measured on the desktop build's pictures at 390x844.
function gamePoint(vw, vh, fx, fy) {
  const w = vw / vh > 1080 / 1920 ? vh * (1080 / 1920) : vw;
  return { x: (vw - w) / 2 + fx * w, y: fy * vh };
}
const P = {
  consentToggle1: [69 / 390, 359 / 844],
  consentToggle2: [69 / 390, 425 / 844],
  consentOk: [277 / 390, 592 / 844],  // "Continue without" stands on its left
  booth: [135 / 390, 395 / 844],
  collect: [194 / 390, 544 / 844],
  collectPopupButton: [123 / 390, 525 / 844],
  upgradeTraffic: [306 / 390, 677 / 844],
};
// A 16:9 window shows the 9:16 game between bands, the consent card
// centred in it (measured on the desktop build's picture at 1280x720).
const WIDE = {
  consentToggle1: [0.175, 295 / 720],
  consentToggle2: [0.175, 363 / 720],
  consentOk: [0.707, 537 / 720],
};

// The consent screen has a near-black band at the top where the game's
// top bar is blue.
function showsConsent(img) {
  const c = png.meanColour(img, Math.round(img.width * 0.4), Math.round(img.height * 0.02), Math.round(img.width * 0.2), Math.round(img.height * 0.02));
  return c[2] < 40;
}

// The desktop build's picture at the same moment and window size.
function desktopPicture(width, height, name) {
  const dir = fs.mkdtempSync(path.join(out, "desktop-data-"));
  const file = path.join(out, name);
  execFileSync(args.desktop, ["--headless", "--fixed-dt", "--seconds", "4", "--width", String(width), "--height", String(height),
    "--data-dir", dir, "--screenshot", file],
    { env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy", LANG: "fr_FR.UTF-8", LC_ALL: "" }, stdio: "ignore" });
  return png.decode(fs.readFileSync(file));
}

// A picture of the page against the desktop build's at the same moment and
// size: a few per cent of the pixels may differ (the road moves behind the
// dimmed popup, text is anti-aliased by another GPU path).
function compareWithDesktop(img, file, reportKey, what) {
  const d = png.compare(img, desktopPicture(img.width, img.height, file), 48);
  report[reportKey] = d;
  check(`${what} matches the desktop build's`, d.differing < 0.03, JSON.stringify(d));
}

async function tap(page, vw, vh, key, times = 1, gapMs = 350) {
  for (let i = 0; i < times; i++) {
    const p = gamePoint(vw, vh, P[key][0], P[key][1]);
    await page.touchscreen.tap(p.x, p.y);
    await sleep(gapMs);
  }
}

async function click(page, vw, vh, key) {
  const p = gamePoint(vw, vh, WIDE[key][0], WIDE[key][1]);
  await page.mouse.click(p.x, p.y);
  await sleep(350);
}

async function waitForConsent(page, name) {
  for (let i = 0; i < 40; i++) {
    const img = await shot(page, name);
    if (showsConsent(img)) return img;
    await sleep(250);
  }
  return null;
}

async function frameTimes(page, ms) {
  await page.evaluate(() => { window.tollwayStats.frameMs.length = 0; });
  await sleep(ms);
  const f = await page.evaluate(() => window.tollwayStats.frameMs.slice());
  f.sort((a, b) => a - b);
  const q = (x) => f[Math.min(f.length - 1, Math.floor(x * f.length))];
  return { frames: f.length, medianMs: +q(0.5).toFixed(2), p95Ms: +q(0.95).toFixed(2), worstMs: +f[f.length - 1].toFixed(2) };
}

async function newPage(browser, viewport, userAgent, logs) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("pageerror: " + e.message));
  await page.emulate({ viewport, userAgent });
  return { context, page };
}

async function phoneRun(browser, url, outside) {
  const logs = [];
  const vw = 390, vh = 844;
  const { context, page } = await newPage(browser, { width: vw, height: vh, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36", logs);
  try {
    const net = { bytes: 0 };
    await watchNetwork(page, outside, net);
    await page.goto(url, { waitUntil: "load", timeout: 60000 });
    // The game's first frame (page, module and content loaded, the splash
    // drawn); the splash then stays for the time the configuration sets.
    report.firstFrameMs = Math.round(await waitFirstFrame(page, 60000));
    const consent = await waitForConsent(page, "phone-consent.png");
    await page.waitForFunction(() => window.tollwayStats.readyMs !== undefined, { timeout: 30000 });
    const tti = await page.evaluate(() => window.tollwayStats.readyMs);
    report.firstLoadBytes = net.bytes;
    check("first load transfers at most 5 MB", net.bytes <= 5 * 1024 * 1024, `${net.bytes} bytes`);
    check("consent popup shows for a French browser", consent !== null);
    report.timeToInteractiveMs = Math.round(tti);
    console.log(`time to interactive (first visit, consent on screen): ${Math.round(tti)} ms`);
    if (consent) compareWithDesktop(consent, "desktop-phone-consent.png", "phoneConsentVsDesktop", "phone consent screen");
    await tap(page, vw, vh, "consentToggle1");
    await tap(page, vw, vh, "consentToggle2");
    await tap(page, vw, vh, "consentOk");
    await sleep(2500);
    const main = await shot(page, "phone-main.png");
    check("consent accepted, the main scene shows", !showsConsent(main));
    const fresh = dumpSave(await readFile(page, "/data/product.sav"), "phone-fresh.sav");

    await tap(page, vw, vh, "booth", 30, 120);
    await sleep(800);
    await shot(page, "phone-after-taps.png");
    await tap(page, vw, vh, "collect");
    await sleep(1200);
    await shot(page, "phone-collect-popup.png");
    await tap(page, vw, vh, "collectPopupButton");
    await sleep(1500);
    await tap(page, vw, vh, "upgradeTraffic");
    await sleep(2500);   // the save follows requests after 1 s of quiet
    await shot(page, "phone-after-upgrade.png");
    const played = dumpSave(await readFile(page, "/data/product.sav"), "phone-played.sav");
    const farm = (s) => JSON.stringify(findMember(s, "Farms"));
    check("a collect counted in the save", findMember(played, "lifetimeCollect") >= 1, findMember(played, "lifetimeCollect"));
    check("an upgrade bought is in the save", farm(played) !== farm(fresh));

    // The frame time in the page while the road runs.
    report.phoneFrame = await frameTimes(page, 5000);
    console.log("phone frame time: " + JSON.stringify(report.phoneFrame));

    // The page hidden: the game's pause path saves and the save reaches
    // the browser's storage.
    const pauses = () => logs.filter((l) => /OnApplicationPause : True/.test(l)).length;
    const logsBefore = logs.length;
    const pausesBefore = pauses();
    const flushesBefore = await page.evaluate(() => window.tollwayStats.flushes || 0);
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await sleep(1500);
    const flushesAfter = await page.evaluate(() => window.tollwayStats.flushes || 0);
    const pausesAfter = pauses();
    check("page hidden: the game pauses and saves to browser storage while hidden",
      flushesAfter > flushesBefore && pausesAfter > pausesBefore,
      `${flushesBefore} -> ${flushesAfter} flushes, ${pausesBefore} -> ${pausesAfter} pauses; ` +
      JSON.stringify(logs.slice(logsBefore).filter((l) => !/GL Driver/.test(l)).slice(0, 4)));
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await sleep(500);

    // A reload keeps the progress: the save comes back from IndexedDB
    // before the first scene, with one more session and the same upgrades.
    await page.reload({ waitUntil: "load" });
    await waitFirstFrame(page, 60000);
    await page.waitForFunction(() => window.tollwayStats.readyMs !== undefined, { timeout: 30000 });
    report.timeToInteractiveReloadMs = Math.round(await page.evaluate(() => window.tollwayStats.readyMs));
    console.log(`time to interactive (reload, the road on screen): ${report.timeToInteractiveReloadMs} ms`);
    await sleep(2500);
    const again = await shot(page, "phone-after-reload.png");
    check("after the reload no consent popup (the agreement was kept)", !showsConsent(again));
    // The sound's state for the figures: the browser lets a page the player
    // has touched before (this one, before the reload) play at once.
    report.soundAfterReload = await page.evaluate(() => window.tollwayStats.audioStates());
    const reloaded = dumpSave(await readFile(page, "/data/product.sav"), "phone-reloaded.sav");
    check("after the reload the upgrades are kept", farm(reloaded) === farm(played));
    check("after the reload the collect is kept", findMember(reloaded, "lifetimeCollect") >= 1);
    check("the reload is a new session of the same player",
      findMember(reloaded, "sessionCount") > findMember(played, "sessionCount"),
      `${findMember(played, "sessionCount")} -> ${findMember(reloaded, "sessionCount")}`);

    await videoCreatives(context, page, vw, vh);
  } finally {
    fs.writeFileSync(path.join(out, "phone-console.txt"), logs.join("\n") + "\n");
    await context.close();
  }
}

// The cross-promotion campaign on the loopback: the placements document, the
// media files and the tracking links, open to the page's origin (another
// port is another origin).
function startCampaignServer() {
  const hits = [];
  const types = { ".webm": "video/webm", ".mp4": "video/mp4", ".svg": "image/svg+xml" };
  const media = { "inter.webm": path.join(args.media, "inter.webm"), "square.mp4": path.join(args.media, "square.mp4"),
                  "native.svg": args.native };
  const server = http.createServer((req, res) => {
    const cors = { "Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "*",
                   "Access-Control-Allow-Methods": "GET, POST, OPTIONS", "Access-Control-Expose-Headers": "*" };
    req.resume();
    req.on("end", () => {
      const u = new URL(req.url, "http://127.0.0.1");
      if (req.method === "OPTIONS") { res.writeHead(204, cors); res.end(); return; }
      hits.push(u.pathname);
      const base = `http://127.0.0.1:${server.address().port}`;
      const send = (status, type, body) => { res.writeHead(status, { ...cors, "Content-Type": type, "Content-Length": body.length }); res.end(body); };
      if (u.pathname === "/api/v1/campaigns/placements") {
        const links = (id, names) => Object.fromEntries(names.map((n) => [n, { impression_link: `${base}/track/impression/${id}`, click_link: `${base}/click/${id}` }]));
        const ad = (id, format, file, type, placements) => ({
          id, app_id: "com.tollway.harbourrush", version_min: 1, format, capping: 3, priority: 1,
          media: { asset_url: `${base}/media/${file}`, asset_type: type, app_name: "Harbour Rush", title: "Run the busiest port!",
                   urgent_stamp: "true", call_to_action: "Play free" },
          placement: links(id, placements) });
        send(200, "application/json", Buffer.from(JSON.stringify({ results: { version_min: 1, capping_duration: 24, cache_duration: 24, ads: [
          ad(101, "interstitial", "inter.webm", "video", ["game_end", "app_start"]),
          ad(201, "square", "square.mp4", "video", ["homescreen"]),
          ad(301, "native", "native.svg", "image", ["homescreen"]) ] } })));
      } else if (u.pathname.startsWith("/media/") && media[u.pathname.slice(7)]) {
        const file = media[u.pathname.slice(7)];
        send(200, types[path.extname(file)] || "application/octet-stream", fs.readFileSync(file));
      } else if (/^\/(track|click)\//.test(u.pathname)) {
        send(200, "text/plain", Buffer.from("ok"));
      } else {
        send(404, "text/plain", Buffer.from("not found"));
      }
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, hits, base: `http://127.0.0.1:${server.address().port}` })));
}

async function waitLog(logs, from, re, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const line = logs.slice(from).find((l) => re.test(l));
    if (line || Date.now() > end) return line || null;
    await sleep(100);
  }
}

// Share of the pixels in a box within `tol` of a colour.
function shareNear(img, box, rgb, tol) {
  let n = 0, near = 0;
  for (let y = Math.round(box[1] * img.height); y < Math.round(box[3] * img.height); y++) {
    for (let x = Math.round(box[0] * img.width); x < Math.round(box[2] * img.width); x++) {
      const i = (y * img.width + x) * 3;
      n++;
      if (Math.abs(img.rgb[i] - rgb[0]) <= tol && Math.abs(img.rgb[i + 1] - rgb[1]) <= tol && Math.abs(img.rgb[i + 2] - rgb[2]) <= tol) near++;
    }
  }
  return near / Math.max(1, n);
}

// The kit's video creatives in the page, shown by the game's --cp-demo run
// (the command line kept in the site's storage) in a new tab of the same
// player, which nobody has touched yet: the interstitial's WebM plays through
// the browser's video element into the game's picture, its close button is
// the first touch (sound held until then, running after); the square's
// MPEG-4 part 2 (no browser decodes it) shows the still picture; the run goes
// on to its end.
async function videoCreatives(context, oldPage, vw, vh) {
  const started = Date.now();
  const cp = await startCampaignServer();
  const logs = [];
  let page = null;
  try {
    await oldPage.evaluate((base) => localStorage.setItem("tollway.arguments", JSON.stringify(
      ["--set", "useCPKit=true", "--set", "crossPromoProdUrl=" + base, "--set", "crossPromoGameId=77", "--cp-demo"])), cp.base);
    page = await context.newPage();
    page.on("console", (m) => logs.push(m.text()));
    page.on("pageerror", (e) => logs.push("pageerror: " + e.message));
    await page.emulate({ viewport: { width: vw, height: vh, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36" });
    await page.goto(oldPage.url(), { waitUntil: "load", timeout: 60000 });
    const shown = await waitLog(logs, 0, /CP demo: showing the interstitial/, 60000);
    check("the kit's interstitial is shown", shown !== null);
    const element = await waitLog(logs, logs.indexOf(shown), /video: /, 8000);
    check("the interstitial's WebM plays through the browser's video element", element !== null && /plays through the browser's video element/.test(element), element);
    // The frame time while the element's pictures are copied into the game.
    report.interVideoFrame = await frameTimes(page, 1000);
    const a = await shot(page, "phone-video-inter.png");
    await sleep(500);
    const b = await shot(page, "phone-video-inter-later.png");
    // The video is the game's blue with a gold block sliding across it.
    const box = [0.05, 0.15, 0.95, 0.85];
    const blue = shareNear(a, box, [0x3f, 0x6b, 0xc4], 40), gold = shareNear(a, box, [0xff, 0xd4, 0x5c], 48);
    const moved = png.compare(a, b, 48).differing;
    report.interVideo = { blue: +blue.toFixed(3), gold: +gold.toFixed(3), movedShare: +moved.toFixed(4) };
    check("the interstitial's pictures are the video's, and they move", blue > 0.4 && gold > 0.02 && moved > 0.005, JSON.stringify(report.interVideo));

    // The autoplay rule: the game's sound is there but held until the first touch.
    const closeShown = await waitLog(logs, 0, /CP demo: the interstitial's close button is showing/, 10000);
    const soundBefore = await page.evaluate(() => window.tollwayStats.audioStates());
    // The close button: 120 units square, 36 from the top right corner of the 1080-wide layout.
    const unit = Math.min(vw / 1080, vh / 1920);
    await page.touchscreen.tap(vw - 96 * unit, 96 * unit);
    await sleep(400);
    const soundAfter = await page.evaluate(() => window.tollwayStats.audioStates());
    report.soundBeforeFirstTouch = soundBefore;
    report.soundAfterFirstTouch = soundAfter;
    check("sound is suspended before the first touch and running after it",
      soundBefore.length > 0 && soundBefore.every((st) => st === "suspended") &&
      soundAfter.length > 0 && soundAfter.every((st) => st === "running"),
      `${JSON.stringify(soundBefore)} -> ${JSON.stringify(soundAfter)}`);
    const afterClose = await shot(page, "phone-video-closed.png");
    // The video's blue and gold are gone, and the touch was the button's, not
    // the creative's (a tap on the creative itself opens its click link).
    const videoLeft = shareNear(afterClose, box, [0x3f, 0x6b, 0xc4], 40) + shareNear(afterClose, box, [0xff, 0xd4, 0x5c], 48);
    check("a touch on the interstitial's own close button closes it",
      closeShown !== null && videoLeft < 0.5 && !cp.hits.some((h) => /^\/click\//.test(h)),
      `video colours ${videoLeft.toFixed(3)}, clicks ${JSON.stringify(cp.hits.filter((h) => /^\/click\//.test(h)))}`);

    const square = await waitLog(logs, 0, /CP demo: showing the square creative/, 15000);
    const still = await waitLog(logs, logs.indexOf(square), /video: /, 10000);
    check("the square's MPEG-4 part 2 video falls back to the still picture", still !== null && /cannot play .*showing a still picture/.test(still), still);
    await sleep(1000);
    const s = await shot(page, "phone-video-still.png");
    // The still: the game's video art (its dark frame, the pink play sign).
    const pic = [0.26, 0.42, 0.74, 0.58];
    const frame = shareNear(s, pic, [0x2b, 0x3a, 0x55], 24), sign = shareNear(s, pic, [0xff, 0x6b, 0x8b], 40);
    report.stillPicture = { frame: +frame.toFixed(3), sign: +sign.toFixed(4) };
    check("the still picture is on the square tile", frame > 0.2 && sign > 0.005, JSON.stringify(report.stillPicture));
    const done = await waitLog(logs, 0, /CP demo: (saved the kit's state|nothing to save)/, 20000);
    check("the demo run went through every creative to its end", done !== null);
    const impressions = cp.hits.filter((h) => /^\/track\/impression\//.test(h));
    check("both video creatives counted their impressions", impressions.includes("/track/impression/101") && impressions.includes("/track/impression/201"),
      JSON.stringify(impressions));
  } finally {
    report.videoCreativesSeconds = +((Date.now() - started) / 1000).toFixed(1);
    fs.writeFileSync(path.join(out, "phone-video-console.txt"), logs.join("\n") + "\n");
    await oldPage.evaluate(() => localStorage.removeItem("tollway.arguments")).catch(() => {});
    if (page) await page.close().catch(() => {});
    cp.server.close();
  }
}

async function desktopRun(browser, url, outside) {
  const logs = [];
  const vw = 1280, vh = 720;
  const { context, page } = await newPage(browser, { width: vw, height: vh, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
    undefined, logs);
  try {
    await watchNetwork(page, outside, { bytes: 0 });
    await page.goto(url, { waitUntil: "load", timeout: 60000 });
    await waitFirstFrame(page, 60000);
    const consent = await waitForConsent(page, "desktop-window-consent.png");
    check("desktop window: consent popup shows", consent !== null);
    if (consent) compareWithDesktop(consent, "desktop-build-consent.png", "desktopConsentVsDesktopBuild", "desktop window consent screen");
    await click(page, vw, vh, "consentToggle1");
    await click(page, vw, vh, "consentToggle2");
    await click(page, vw, vh, "consentOk");
    await sleep(2500);
    const main = await shot(page, "desktop-window-main.png");
    check("desktop window: mouse clicks pass the consent popup", !showsConsent(main));
    report.desktopFrame = await frameTimes(page, 4000);
    console.log("desktop window frame time: " + JSON.stringify(report.desktopFrame));
  } finally {
    fs.writeFileSync(path.join(out, "desktop-console.txt"), logs.join("\n") + "\n");
    await context.close();
  }
}

async function main() {
  const server = await startServer();
  const outside = [];
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--accept-lang=fr-FR", "--lang=fr-FR",
           // A phone's rule: no sound before the player touches the page.
           // (Chromium's "user-gesture-required" holds back media elements
           // only; this one holds back the page's audio contexts too.)
           "--autoplay-policy=document-user-activation-required",
           // Nothing but the loopback resolves: the page cannot reach out even by mistake.
           "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"],
    env: { ...process.env, LANG: "fr_FR.UTF-8", LANGUAGE: "fr" },
  });
  try {
    await phoneRun(browser, server.url + "tollway.html", outside);
    await desktopRun(browser, server.url, outside);
  } finally {
    await browser.close();
    server.proc.kill();
  }
  check("no request left the loopback", outside.length === 0, outside.slice(0, 5).join(" "));
  fs.writeFileSync(path.join(out, "report.json"), JSON.stringify(report, null, 2));
  console.log("figures: " + JSON.stringify(report));
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
