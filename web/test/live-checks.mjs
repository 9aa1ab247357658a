// Helpers of the live link's browser checks (web/test/live.mjs against the
// stand-in, web/test/flightgear.mjs against FlightGear).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { launchChromium } from './chromium.mjs';

// The system's Firefox (Debian's firefox-esr, or $FIREFOX), headless, with a
// fresh profile, driven by puppeteer-core over WebDriver BiDi.
export async function launchFirefox() {
  const profile = mkdtempSync(join(tmpdir(), 'panel-page-firefox-'));
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
                                           headless: true, userDataDir: profile,
                                           defaultViewport: { width: 1900, height: 1100 } });
  return { browser, profile, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

export const launchers = { chromium: launchChromium, firefox: launchFirefox };

// The browsers' own console lines for a refused connection, expected while
// the link reconnects.
export const refusedConnection = /^WebSocket connection to .* failed|can.t establish a connection to the server at ws:/;

const needle = 1, slider = 3, icon = 4, sprite = 6;

// What differs between two panels' moving elements (web_elements), beyond
// 2 % of each needle's scale (its table's sweep), a sprite's whole turn, or
// 2 % of a 100-pixel travel; icons show the same state. One text a miss.
export function compareElements(live, ref) {
  const misses = [];
  const key = (e) => `${e.gauge}#${e.element}`;
  const byKey = new Map(ref.map((e) => [key(e), e]));
  for (const e of live) {
    const r = byKey.get(key(e));
    if (!r) { misses.push(`${key(e)} missing on the reference`); continue; }
    if (e.hidden !== r.hidden) { misses.push(`${key(e)} hidden ${e.hidden}, not ${r.hidden}`); continue; }
    const turn = (a, b) => Math.abs(((a - b + 540) % 360) - 180);
    if (e.kind === needle && turn(e.angle, r.angle) > 0.02 * r.sweep)
      misses.push(`${key(e)} needle at ${e.angle.toFixed(1)} deg, not ${r.angle.toFixed(1)} (2 % of ${r.sweep.toFixed(0)} deg)`);
    if (e.kind === icon && e.state !== r.state) misses.push(`${key(e)} icon state ${e.state}, not ${r.state}`);
    if ((e.kind === slider || e.kind === sprite) && (Math.abs(e.x - r.x) > 2 || Math.abs(e.y - r.y) > 2))
      misses.push(`${key(e)} at (${e.x.toFixed(1)}, ${e.y.toFixed(1)}), not (${r.x.toFixed(1)}, ${r.y.toFixed(1)})`);
    if (e.kind === sprite && turn(e.angle, r.angle) > 0.02 * 360)
      misses.push(`${key(e)} turned ${e.angle.toFixed(1)} deg, not ${r.angle.toFixed(1)}`);
  }
  return misses;
}

// The page point (CSS pixels) at the middle of a gauge's mouse area that
// sends `key`, or of its `row`th area; null when none.
export async function gaugeArea(page, module, { key, row, fx = 0.5, fy = 0.5 } = {}) {
  const info = await page.evaluate(() => window.panelPage.info());
  const box = await (await page.$('#panel')).boundingBox();
  for (const g of info.gauges) {
    if (g.module !== module) continue;
    const areas = g.areas.filter((a) => (key !== undefined ? a.key === key : true));
    const a = row !== undefined ? areas[row] : areas[areas.length - 1];
    if (!a) return null;
    return { x: box.x + g.x + a.x + a.width * fx, y: box.y + g.y + a.y + a.height * fy, area: a, gauge: g };
  }
  return null;
}

// A drag with real mouse events from one point to another.
export async function dragOn(page, from, to, steps = 8) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= steps; ++k) {
    await page.mouse.move(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps);
    await new Promise((r) => setTimeout(r, 60));
  }
  await page.mouse.up();
}
