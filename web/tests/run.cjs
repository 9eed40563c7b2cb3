// The browser build played in Debian's Chromium, headless, with its software renderer:
//   node run.cjs BUILD_DIR            the tests (exit status 0 when every one passed)
//   node run.cjs BUILD_DIR WORDS      the tests whose names hold WORDS
//   node run.cjs BUILD_DIR figures    the sizes, the time to the main menu and the frame rate
// playwright-core comes from the test tools' folder (scripts/web test sets NODE_PATH).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.cjs');
const { documentedExample } = require('./documented_example.cjs');
const { png, zip } = require('./promotion_pack.cjs');
const { fakeGamepad, fingers, tilt, steering } = require('./input_devices.cjs');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const ARGS = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--autoplay-policy=no-user-gesture-required'];
const REPO = path.resolve(__dirname, '..', '..');

// One page of the game in a fresh browser profile (or the given context), with its console kept.
async function openGame(browser, base, query, { context, hasTouch = false, init } = {}) {
  const ctx = context || await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch });
  if (init) await ctx.addInitScript(init);
  const page = await ctx.newPage();
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines.push('page error: ' + e.message));
  const started = Date.now();
  await page.goto(`${base}/index.html${query}`);
  await page.waitForFunction(() => window.stunt && window.Module && Module.calledRun, null,
                             { timeout: 120000 });
  await page.evaluate(() => window.stunt.ready);
  return { page, ctx, consoleLines, started };
}

const command = (page, line) => page.evaluate((l) => window.stunt.command(l), line);
const frames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
  let left = count;
  const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

// From the consent screen of a fresh profile to level 1 being played.
const LEVEL_ONE = ['tap ConsentScreen/Agree', 'until Canvas/MainMenuPanal active 20', 'frames 1',
                   'daily close', 'tap Canvas/MainMenuPanal/PlayButton', 'until Canvas/ModePanel active 5',
                   'frames 1', 'tap Canvas/ModePanel/NextButton', 'until Canvas/EnvPanel active 5',
                   'frames 1', 'tap Canvas/EnvPanel/NextBtn', 'until Canvas/VehiclePanel active 5',
                   'frames 1', 'tap Canvas/VehiclePanel/next_btn', 'until Canvas/levels active 5',
                   'frames 1', 'tap LevelSelect 0', 'until Canvas/GamePlayScreen active 20'];

// Waits, in the page's own real-time frames, until the object is active.
async function waitActive(page, objectPath, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const answer = await command(page, `get ${objectPath}`);
    if (answer.ok && answer.activeInHierarchy) return;
    await frames(page, 2);
  }
  throw new Error(`${objectPath} did not show within ${seconds} s`);
}

// Waits, likewise, until the scene of that name is loaded.
async function waitScene(page, name, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if ((await command(page, 'scene')).scene === name) return;
    await frames(page, 2);
  }
  throw new Error(`the scene ${name} did not load within ${seconds} s`);
}

// The colours [r, g, b] of a PNG picture at the points ({x, y}), read by the browser itself.
async function pixels(browser, png, points) {
  const page = await browser.newPage();
  const colours = await page.evaluate(async ({ data, points }) => {
    const picture = new Image();
    picture.src = `data:image/png;base64,${data}`;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    return points.map((p) => Array.from(context.getImageData(Math.round(p.x), Math.round(p.y), 1, 1).data.slice(0, 3)));
  }, { data: png.toString('base64'), points });
  await page.close();
  return colours;
}

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

const tests = {
  // A fresh page shows the consent screen; a finger on its Agree button leads to the main menu.
  async 'a tap by touch agrees to the consent and reaches the main menu'(browser, base, out) {
    const { page } = await openGame(browser, base, '?seed=1', { hasTouch: true });
    await waitActive(page, 'ConsentScreen/Agree', 30);
    const agree = await page.evaluate(() => window.stunt.command('get ConsentScreen/Agree'));
    const where = await page.evaluate((r) => window.stunt.screenPoint(r), agree.rect);
    await page.touchscreen.tap(where.x, where.y);
    await waitScene(page, 'MainMenu', 60);
    // The day's reward window opens over a fresh profile's menu: closed, the menu shows.
    await frames(page, 10);
    await command(page, 'daily close');
    await waitActive(page, 'Canvas/MainMenuPanal', 10);
    await frames(page, 10);
    await page.screenshot({ path: path.join(out, 'main-menu.png') });
  },

  // The documented first level, line for line: the page answers as `stunt automate` does. A
  // reload keeps what it saved.
  async 'level 1 plays to completion with the answers of the automation document, and a reload keeps the cash'(browser, base, out) {
    const { page, ctx } = await openGame(browser, base, '?seed=1&automation=1');
    const example = documentedExample(path.join(REPO, 'docs', 'automation.md'));
    const answers = [];
    for (const line of example.lines) {
      answers.push(await command(page, line));
      if (line === 'until Canvas/GamePlayScreen active 10') {
        await frames(page, 3);  // drawn as it stands
        const shot = path.join(out, 'level-1.png');
        await page.screenshot({ path: shot });
        assert(fs.statSync(shot).size > 20000, 'the level picture is nearly empty');
      }
    }
    for (let i = 0; i < example.answers.length; ++i) {
      const got = JSON.stringify(answers[i]);
      const want = JSON.stringify(example.answers[i]);
      assert(got === want, `line "${example.lines[i]}": got ${got}, documented ${want}`);
    }
    await page.evaluate(() => window.stunt.saved());
    await page.close();
    const again = await openGame(browser, base, '?seed=1&automation=1', { context: ctx });
    const cash = await command(again.page, 'pref get Cash');
    assert(cash.int === 1500, `after a reload the cash is ${JSON.stringify(cash)}, not 1500`);
  },

  // The promotion pack comes through fetch, as the page's settings.json names its server: the
  // main menu's button shows its picture. A pack that cannot be had leaves the button hidden
  // and says why in the log.
  async 'the promotion pack downloads through fetch, and a missing one leaves its button hidden'(browser, base, out, routes) {
    const pack = '/cp/com.studio.stuntdriver.zip';
    const button = 'Canvas/MainMenuPanal/CrossPromotion/AdButton';
    routes['/settings.json'] = { status: 200, body: JSON.stringify({ promo: {
      server_url: `${base}/cp/`, store_page_url: 'https://store.example.com/apps/details?id=' } }) };
    const cases = [
      { pack: { status: 200, body: zip({ 'com.friend.racer.png': png(6, 3) }) }, shown: true,
        log: 'zip com.studio.stuntdriver.zip: extracted 1 file(s)' },
      { pack: { status: 404, body: '' }, shown: false, log: 'HTTP 404' },
    ];
    try {
      for (const c of cases) {
        routes[pack] = c.pack;
        const { page, consoleLines } = await openGame(browser, base, '?seed=1&automation=1');
        // The boot scene fetches the pack in the browser's own time: frames until it is done.
        const end = Date.now() + 20000;
        while (!consoleLines.some((l) => l.includes(c.log)) && Date.now() < end) {
          await command(page, 'frames 1');
          await frames(page, 1);
        }
        assert(consoleLines.some((l) => l.includes(c.log)),
               `pack ${c.pack.status}: no "${c.log}" in the log: ${consoleLines.slice(-4).join(' | ')}`);
        for (const line of ['tap ConsentScreen/Agree', 'until Canvas/MainMenuPanal active 10', 'frames 1'])
          assert((await command(page, line)).ok, line);
        // The day's reward window covers the menu; the button shows when the menu does again.
        if ((await command(page, 'daily state')).window) await command(page, 'daily close');
        await command(page, 'seconds 1');
        const shown = (await command(page, `get ${button}`)).activeSelf;
        assert(shown === c.shown, `pack ${c.pack.status}: the button is ${shown ? 'shown' : 'hidden'}: ` +
                                      consoleLines.slice(-8).join(' | '));
        if (c.shown) {
          const picture = (await command(page, `get ${button}/AdImage`)).picture;
          assert(picture && picture.width === 6 && picture.height === 3, `picture ${JSON.stringify(picture)}`);
        }
        await page.context().close();
      }
    } finally {
      delete routes['/settings.json'];
      delete routes[pack];
    }
  },

  // In a page that runs in real time, as a player's does: every device of every scheme turns
  // the front wheels as far as the keyboard's arrows do for the same share of full steering,
  // lets them back straight when let go, and the pedals drive.
  async 'the keyboard, a gamepad, tilt and fingers steer and drive as the desktop does'(browser, base, out) {
    const { page } = await openGame(browser, base, '?seed=1', { hasTouch: true, init: fakeGamepad });
    for (const line of ['until ConsentScreen/Agree active 30', ...LEVEL_ONE])
      assert((await command(page, line)).ok || line === 'daily close', line);
    // Full steering of the first vehicle at a standstill, as its tuning gives it.
    const catalog = JSON.parse(fs.readFileSync(path.join(REPO, 'content', 'vehicles.json'), 'utf8'));
    const full = catalog.vehicles.find((v) => v.number === 0).tuning.maxSteerAngle;
    const finger = await fingers(page);
    const pad = (change) => page.evaluate(change);
    const key = (name, down) => (down ? page.keyboard.down(name) : page.keyboard.up(name));
    await pad(() => window.testPad.plug());
    const steer = () => steering((line) => command(page, line), 'Vehicle 0');
    // Polls until the steering is within a degree and a half of `degrees`.
    const settle = async (degrees) => {
      let now = await steer();
      for (const end = Date.now() + 10000; Math.abs(now - degrees) > 1.5 && Date.now() < end;) {
        await frames(page, 2);
        now = await steer();
      }
      return now;
    };
    const sin = (degrees) => Math.sin((degrees * Math.PI) / 180);
    const cases = [
      { scheme: 0, by: 'the right arrow key', share: 1, on: () => key('ArrowRight', true), off: () => key('ArrowRight', false) },
      { scheme: 0, by: "the gamepad stick's first push", share: 1,
        on: () => pad(() => { testPad.axes[0] = 1; testPad.moved(); }),
        off: () => pad(() => { testPad.axes[0] = 0; testPad.moved(); }) },
      { scheme: 0, by: 'a finger on the right arrow', share: 1, on: () => finger.down(390, 850), off: finger.up },
      { scheme: 0, by: 'a finger on the left arrow', share: -1, on: () => finger.down(150, 850), off: finger.up },
      { scheme: 1, by: 'a finger turning the wheel a quarter round', share: 90 / 270,
        on: async () => {
          await finger.down(300, 640);
          for (const [x, y] of [[390, 665], [455, 730], [480, 820]]) await finger.move(x, y);
        }, off: finger.up },
      { scheme: 1, by: 'the gamepad stick left', share: -1,
        on: () => pad(() => { testPad.axes[0] = -1; testPad.moved(); }),
        off: () => pad(() => { testPad.axes[0] = 0; testPad.moved(); }) },
      // The phone upright, lying back, and turned either way or upside down.
      ...[{ angle: 0, gamma: -10, share: 2 * sin(-10) }, { angle: 0, beta: 60, gamma: 30, share: 0.5 },
          { angle: 90, beta: 30, share: 1 }, { angle: 270, beta: 30, share: -1 },
          { angle: 180, gamma: 30, share: -1 }].map((t) => ({
        scheme: 2, by: `tilt ${JSON.stringify(t)}`, share: t.share,
        on: () => tilt(page, t), off: () => tilt(page, { angle: t.angle }) })),
    ];
    await frames(page, 10);  // the engine starts after the countdown: the controls show
    await page.screenshot({ path: path.join(out, 'level-1-touch-buttons.png') });
    const failures = [];
    let scheme = 0;  // a fresh profile's: the touch buttons
    for (const c of cases) {
      if (c.scheme !== scheme) {
        assert((await command(page, `tap VehicleInput ${c.scheme}`)).ok, `scheme ${c.scheme}`);
        scheme = c.scheme;
      }
      await c.on();
      const held = await settle(c.share * full);
      await c.off();
      const after = await settle(0);
      if (Math.abs(held - c.share * full) > 1.5 || Math.abs(after) > 1.5)
        failures.push(`${c.by}: ${held.toFixed(1)} degrees held (not ${(c.share * full).toFixed(1)}), ` +
                      `${after.toFixed(1)} let go`);
    }
    // The pedals, from a standstill at the start: a metre forward within ten seconds.
    const pedals = [
      { by: 'the up arrow key', on: () => key('ArrowUp', true), off: () => key('ArrowUp', false) },
      { by: 'a finger on the gas pedal', on: () => finger.down(1760, 640), off: finger.up },
      { by: "the gamepad's right trigger", on: () => pad(() => testPad.press(7, true)),
        off: () => pad(() => testPad.press(7, false)) },
    ];
    for (const p of pedals) {
      await command(page, 'teleport 0 0.2 5 0');
      await p.on();
      let z = 5;
      for (const end = Date.now() + 10000; z <= 6 && Date.now() < end; await frames(page, 2))
        z = (await command(page, 'get Vehicle 0')).position[2];
      await p.off();
      if (!(z > 6)) failures.push(`${p.by}: the vehicle is at z ${z.toFixed(2)}, not driven forward`);
    }
    assert(failures.length === 0, failures.join('; '));
  },

  // A phone's screen, two pixels a point: the whole picture shows, with the consent's button
  // where the game says it is and in the colours it has on a desktop's screen.
  async 'a phone screen of two pixels a point shows the whole picture'(browser, base, out) {
    const screens = [
      { name: 'desktop', viewport: { width: 1280, height: 720 } },
      { name: 'phone', viewport: { width: 740, height: 360 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    ];
    const seen = {};
    for (const { name, ...options } of screens) {
      const context = await browser.newContext(options);
      const { page } = await openGame(browser, base, '?seed=1', { context });
      await waitActive(page, 'ConsentScreen/Agree', 30);
      await frames(page, 5);
      const [x, y, w, h] = (await command(page, 'get ConsentScreen/Agree')).rect;
      // Beside the caption, inside the button; a corner of the dialog above it.
      const points = await page.evaluate((list) => list.map((p) => window.stunt.screenPoint(p)),
                                         [[x - w * 0.4, y], [x, y - h * 2]]);
      const shot = await page.screenshot({ scale: 'css', path: path.join(out, `consent-${name}.png`) });
      seen[name] = await pixels(browser, shot, points);
      await context.close();
    }
    const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 40);
    assert(seen.desktop.every((rgb, i) => near(rgb, seen.phone[i])),
           `desktop ${JSON.stringify(seen.desktop)}, phone ${JSON.stringify(seen.phone)}`);
  },

  // Without storage the game still starts, and says once that it will not save.
  async 'a browser without storage plays without saving and says so once'(browser, base) {
    const init = () => Object.defineProperty(window, 'indexedDB', { get: () => undefined });
    const { page } = await openGame(browser, base, '?seed=1', { init });
    await waitActive(page, 'ConsentScreen/Agree', 30);
    const notice = await page.textContent('#notice');
    assert(/playing without saving/.test(notice), `no notice: "${notice}"`);
    assert((await command(page, 'tap ConsentScreen/Agree')).ok, 'the consent could not be given');
    await waitScene(page, 'MainMenu', 60);
  },
};

async function figures(browser, base, dir) {
  const wasm = fs.readFileSync(path.join(dir, 'stunt.wasm'));
  console.log(`stunt.wasm: ${wasm.length} bytes, ${zlib.gzipSync(wasm, { level: 9 }).length} gzipped`);
  // A profile that agreed already: from the page's load to the main menu.
  const first = await openGame(browser, base, '?seed=1');
  await waitActive(first.page, 'ConsentScreen/Agree', 60);
  await command(first.page, 'tap ConsentScreen/Agree');
  await waitScene(first.page, 'MainMenu', 60);
  await first.page.evaluate(() => window.stunt.saved());
  await first.page.close();
  const again = await openGame(browser, base, '?seed=1', { context: first.ctx });
  await waitScene(again.page, 'MainMenu', 60);
  console.log(`page load to the main menu: ${((Date.now() - again.started) / 1000).toFixed(2)} s`);
  await heaviestLevelFps(again.page);
}

// The stunt mode's last level (the most colliders of the campaign), opened in the saved
// progress and reached through the menus (a tap on a level other than the next starts it), driven by the autopilot: frames drawn per second.
async function heaviestLevelFps(page) {
  const steps = ['pref set Level int 19', 'tap Canvas/MainMenuPanal/PlayButton',
                 'until Canvas/ModePanel active 5', 'frames 1', 'tap Canvas/ModePanel/NextButton',
                 'until Canvas/EnvPanel active 5', 'frames 1', 'tap Canvas/EnvPanel/NextBtn',
                 'until Canvas/VehiclePanel active 5', 'frames 1', 'tap Canvas/VehiclePanel/next_btn',
                 'until Canvas/levels active 5', 'frames 1', 'tap LevelSelect 19',
                 'until Canvas/GamePlayScreen active 20', 'autopilot on'];
  await command(page, 'daily close');  // the day's reward window, if it is open
  for (const line of steps) {
    const answer = await command(page, line);
    assert(answer.ok, `${line}: ${JSON.stringify(answer)} in ${JSON.stringify(await command(page, 'scene'))}`);
  }
  const seconds = 10;
  const drawn = await page.evaluate((s) => new Promise((resolve) => {
    let count = 0;
    const end = performance.now() + s * 1000;
    const step = (now) => (now >= end ? resolve(count) : (++count, requestAnimationFrame(step)));
    requestAnimationFrame(step);
  }), seconds);
  const level = await command(page, 'static DataStorage.current_level');
  console.log(`heaviest level (index ${level.value}), software renderer: ${(drawn / seconds).toFixed(1)} frames a second`);
}

async function main() {
  const dir = path.resolve(process.argv[2] || path.join(REPO, 'build', 'web'));
  const only = process.argv[3];
  const out = path.join(dir, 'test-output');
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ARGS, headless: true });
  let failed = 0;
  try {
    if (only === 'figures') {
      await figures(browser, base, dir);
    } else {
      for (const [name, test] of Object.entries(tests)) {
        if (only && !name.includes(only)) continue;
        const t0 = Date.now();
        try {
          await test(browser, base, out, server.routes);
          console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
        } catch (error) {
          failed += 1;
          console.log(`FAIL ${name}: ${error.message}`);
        }
      }
      console.log(failed ? `${failed} failed` : 'every web test passed; pictures in ' + out);
    }
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
