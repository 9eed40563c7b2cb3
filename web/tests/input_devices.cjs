// The player's devices as a browser delivers them, for the tests: fingers through the browser's
// own touch events, a gamepad through a stand-in for the Gamepad API, the device's orientation
// through its events, and the steering the vehicle's front wheel shows for them.
'use strict';

// Runs in the page before its scripts: a gamepad with the standard layout, unplugged until
// `window.testPad.plug()`. The page reads it through navigator.getGamepads as it would a real
// one; a test changes `axes` and `buttons` and calls `moved()`.
function fakeGamepad() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: false, mapping: 'standard',
    timestamp: 1, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  navigator.getGamepads = () => [pad.connected ? pad : null, null, null, null];
  pad.moved = () => { pad.timestamp += 1; };
  pad.press = (button, down) => {
    pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.moved();
  };
  pad.plug = () => {
    pad.connected = true;
    const event = new Event('gamepadconnected');
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  window.testPad = pad;
}

// Fingers on the canvas through the browser's touch events (the DevTools protocol's, which a
// page cannot tell from a real screen's). Points are in the game's 1920 x 1080 layout.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const onPage = (points) => page.evaluate((list) => list.map(([x, y]) => window.stunt.screenPoint([x, y])),
                                           points);
  const send = async (type, points) => {
    const at = await onPage(points);
    await cdp.send('Input.dispatchTouchEvent',
                   { type, touchPoints: at.map((p, id) => ({ x: p.x, y: p.y, id })) });
  };
  return {
    down: (x, y) => send('touchStart', [[x, y]]),
    move: (x, y) => send('touchMove', [[x, y]]),
    up: () => send('touchEnd', []),
  };
}

// The device's orientation event, with the screen turned by `angle` (counterclockwise, as
// screen.orientation says).
function tilt(page, { angle = 0, beta = 0, gamma = 0 }) {
  return page.evaluate(({ angle, beta, gamma }) => {
    Object.defineProperty(screen.orientation, 'angle', { get: () => angle, configurable: true });
    window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta, gamma }));
  }, { angle, beta, gamma });
}

// The axle's direction across the ground, in degrees round the vertical, of an object's
// `euler` (degrees, turned about z, then x, then y): a wheel's spin about its axle leaves it be.
function axleHeading([x, y, z]) {
  const r = Math.PI / 180;
  const axle = [Math.cos(z * r), Math.sin(z * r) * Math.cos(x * r), Math.sin(z * r) * Math.sin(x * r)];
  const east = Math.cos(y * r) * axle[0] + Math.sin(y * r) * axle[2];
  const north = -Math.sin(y * r) * axle[0] + Math.cos(y * r) * axle[2];
  return Math.atan2(-north, east) / r;
}

// How far the vehicle's front left wheel is steered, in degrees (right positive).
async function steering(command, vehicle) {
  const wheel = await command(`get ${vehicle}/Model/wheelModels FL`);
  const body = await command(`get ${vehicle}`);
  const degrees = axleHeading(wheel.euler) - axleHeading(body.euler);
  return ((degrees + 540) % 360) - 180;
}

module.exports = { fakeGamepad, fingers, tilt, steering };
