// The system's browsers, headless, each with a fresh profile that goes when
// it closes: Debian's chromium (or $CHROMIUM) and firefox-esr (or $FIREFOX),
// driven by puppeteer-core, which downloads no browser (Firefox through
// WebDriver BiDi).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const browserPaths = {
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.FIREFOX || '/usr/bin/firefox-esr',
};
export const chromiumPath = browserPaths.chromium;

// The browsers the checks run in: both, or those $BROWSERS names
// (comma-separated, "chromium,firefox").
export function browsersWanted() {
  const named = (process.env.BROWSERS || 'chromium,firefox').split(',').map((b) => b.trim()).filter(Boolean);
  for (const b of named) if (!browserPaths[b]) throw new Error(`no browser "${b}": chromium or firefox`);
  return named;
}

export async function launchBrowser(name = 'chromium') {
  const profile = mkdtempSync(join(tmpdir(), 'panel-page-'));
  const defaultViewport = { width: 1900, height: 1100 };
  let browser;
  if (name === 'firefox') {
    browser = await puppeteer.launch({ browser: 'firefox', executablePath: browserPaths.firefox, headless: true,
                                       userDataDir: profile, defaultViewport,
                                       extraPrefsFirefox: { 'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false } });
  } else {
    const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    // Chromium's sandbox will not start as root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: browserPaths.chromium, args, defaultViewport });
  }
  return { name, browser, profile, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

export const launchChromium = () => launchBrowser('chromium');
