// SPDX-License-Identifier: MIT
// Writes tests/data/fsrs-reference.csv, review histories replayed by ts-fsrs, and
// tests/data/fsrs-transitions.csv, single answers from states across the model's whole range, computed by
// ts-fsrs, a public implementation of
// the Free Spaced Repetition Scheduler (MIT licence, pinned by package-lock.json), set up as the program's
// scheduler is: FSRS-6, its default parameters, desired retention 0.9, no fuzz, no same-day learning steps.
// The scheduler's tests compare their own results with the table; they never run Node. Run it again only
// to change the histories: `node tools/make-fsrs-reference.mjs`.
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createEmptyCard, default_w, fsrs, generatorParameters, FSRSVersion, Rating } from 'ts-fsrs';

// The library names its own version and the algorithm's, as in "v5.4.2 using FSRS-6.0".
if (!/^v5\.4\.2 .*FSRS-6/.test(FSRSVersion)) {
    throw new Error(`expected ts-fsrs 5.4.2 implementing FSRS-6, found ${FSRSVersion}`);
}

const scheduler = fsrs(generatorParameters({ request_retention: 0.9, enable_fuzz: false, enable_short_term: false }));
const dayMs = 24 * 60 * 60 * 1000;
const start = Date.UTC(2026, 2, 2, 8, 0, 0);
const Again = 1;
const Hard = 2;
const Good = 3;

// A history is the passed test on day 0 (graded Good) and then reviews, each given as its grade and how
// many days after the due day it happens (negative: before it; the interval's negative: the same day as the
// previous answer). The first review is due one day after the test, as the program schedules it.
const histories = [
    ['GoodOnTime', [[Good, 0], [Good, 0], [Good, 0], [Good, 0], [Good, 0], [Good, 0], [Good, 0], [Good, 0]]],
    ['HardOnTime', [[Hard, 0], [Hard, 0], [Hard, 0], [Hard, 0], [Hard, 0], [Hard, 0]]],
    ['AgainAtFirstReview', [[Again, 0], [Good, 0], [Good, 0], [Good, 0]]],
    ['LapseAfterGoodOnes', [[Good, 0], [Good, 0], [Good, 0], [Again, 0], [Good, 0], [Hard, 0], [Good, 0]]],
    ['LateReviews', [[Good, 3], [Good, 10], [Hard, 30], [Good, 90]]],
    ['YearLate', [[Good, 0], [Good, 400], [Good, 0]]],
    ['EarlyAndSameDay', [[Good, 0], [Good, -2], [Good, 'same'], [Again, 'same'], [Good, 0]]],
    ['FourLapses', [[Again, 0], [Good, 0], [Again, 0], [Hard, 0], [Again, 2], [Good, 0], [Again, 0]]],
    ['HardThenGood', [[Hard, 0], [Good, 0], [Hard, 1], [Good, 0], [Good, 5]]],
    // Long after a lapse the formula would raise the stability; a lapse never does.
    ['LapseLongAfterALapse', [[Again, 0], [Again, 300], [Good, 0]]],
];

// A fixed pseudo-random sequence (mulberry32), so that the table is the same on every run.
let seed = 20261219;
function random() {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
for (let h = 0; h < 24; ++h) {
    const steps = [];
    const length = 6 + Math.floor(random() * 7);
    let lapses = 0;
    for (let s = 0; s < length && lapses < 4; ++s) {
        const g = random();
        const grade = g < 0.15 ? Again : g < 0.35 ? Hard : Good;
        const l = random();
        const late = l < 0.7 ? 0 : l < 0.9 ? 1 + Math.floor(random() * 5) : 6 + Math.floor(random() * 55);
        lapses += grade === Again ? 1 : 0;
        steps.push([grade, late]);
    }
    histories.push([`Random${String(h + 1).padStart(2, '0')}`, steps]);
}

const rows = [];
for (const [name, steps] of histories) {
    let card = scheduler.next(createEmptyCard(new Date(start)), new Date(start), Good).card;
    let day = 0;
    let interval = 1;
    rows.push([name, 0, day, Good, 0, card.stability, card.difficulty, card.scheduled_days, card.lapses]);
    steps.forEach(([grade, late], index) => {
        const reviewDay = late === 'same' ? day : day + interval + late;
        const now = new Date(start + reviewDay * dayMs);
        const elapsed = reviewDay - day;
        card = scheduler.next(card, now, grade).card;
        rows.push([name, index + 1, reviewDay, grade, elapsed, card.stability, card.difficulty, card.scheduled_days,
            card.lapses]);
        day = reviewDay;
        interval = card.scheduled_days;
    });
}

const lines = [
    `# Made by tools/make-fsrs-reference.mjs with ts-fsrs ${FSRSVersion}, desired retention 0.9,`,
    '# no fuzz, no same-day learning steps. Day 0 of each history is the passed test, graded Good; its',
    "# interval is the library's own, which the program replaces by one day. Grades: 1 Again, 2 Hard, 3 Good.",
    `# weights: ${default_w.join(' ')}`,
    'history,step,day,grade,elapsed,stability,difficulty,interval,lapses',
    ...rows.map((row) => row.join(',')),
];
const here = dirname(fileURLToPath(import.meta.url));
writeFileSync(join(here, '..', 'tests', 'data', 'fsrs-reference.csv'), lines.join('\n') + '\n');
console.log(`${rows.length} rows from ${histories.length} histories`);

// One answer from each state of a grid that reaches the bounds, where clamps and caps take over.
const transitions = [];
for (const stability of [0.001, 0.01, 0.3, 2.3065, 15, 400, 20000, 36500]) {
    for (const difficulty of [1, 3.7, 6.5, 10]) {
        for (const elapsed of [0, 1, 7, 60, 3000]) {
            for (const grade of [Again, Hard, Good]) {
                const next = scheduler.next_state({ stability, difficulty }, elapsed, grade);
                transitions.push([stability, difficulty, elapsed, grade, next.stability, next.difficulty,
                    scheduler.next_interval(next.stability, elapsed)]);
            }
        }
    }
}
writeFileSync(join(here, '..', 'tests', 'data', 'fsrs-transitions.csv'), [
    `# Made by tools/make-fsrs-reference.mjs with ts-fsrs ${FSRSVersion}, desired retention 0.9, no`,
    '# same-day learning steps: the state after one answer, and the interval its stability gives.',
    'stability,difficulty,elapsed,grade,next_stability,next_difficulty,interval',
    ...transitions.map((row) => row.join(',')),
].join('\n') + '\n');
console.log(`${transitions.length} transitions`);
