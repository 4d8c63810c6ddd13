// Opens a sweep's or comparison's HTML report in headless Chromium: it must render its plots
// with no page error and ask for nothing over the network.
//
//   node report-test.mjs REPORT.html [SCREENSHOT.png]
//
// Exit status: 0 passed, 1 failed.
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const [report, shot] = process.argv.slice(2);
if (!report) {
  console.error('usage: node report-test.mjs REPORT.html [SCREENSHOT.png]');
  process.exit(1);
}
const url = pathToFileURL(resolve(report)).href;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const failures = [];
try {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') failures.push(`console error: ${m.text()}`);
  });
  // Self-contained: the report's own file is the only thing it may load.
  await page.route('**/*', (route) => {
    if (route.request().url() === url) return route.continue();
    failures.push(`asked for ${route.request().url()}`);
    return route.abort();
  });
  await page.goto(url, { waitUntil: 'load' });
  const plots = await page.evaluate(() =>
    [...document.querySelectorAll('svg')].map((svg) => {
      const box = svg.getBoundingClientRect();
      return { w: box.width, h: box.height, marks: svg.querySelectorAll('rect, circle').length,
        title: svg.querySelector('text')?.textContent ?? '' };
    }));
  if (plots.length < 3) failures.push(`${plots.length} plots, not 3`);
  for (const p of plots) {
    if (p.w < 100 || p.h < 100) failures.push(`plot "${p.title}" drawn ${p.w}x${p.h}`);
    if (p.marks < 3) failures.push(`plot "${p.title}" has ${p.marks} marks`);
  }
  for (const heading of ['Wave reached', 'Score', 'Victory rate by wave'])
    if (!plots.some((p) => p.title.startsWith(heading))) failures.push(`no plot "${heading}"`);
  if (shot) await page.screenshot({ path: shot, fullPage: true });
  console.log(`${plots.length} plots: ${plots.map((p) => `${p.title.split(':')[0].split(' (')[0]} ${p.w}x${p.h}`).join('; ')}`);
} finally {
  await browser.close();
}
for (const f of failures) console.log(`FAIL ${f}`);
process.exit(failures.length ? 1 : 0);
