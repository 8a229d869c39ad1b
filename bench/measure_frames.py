#!/usr/bin/python3
"""measure_frames.py -- CPU, frame pacing and start-up of the real program against a bare floor program.

Runs, on a private Xvfb and interleaved round by round, the program on its title menu, the program
in its map editor, and bench/frame_floor (a bare Allegro program with the same frame cycle that
decodes the title JPEG before its first frame). Each run has bench/libframe_clock.so preloaded,
which logs the time of every copy to the display. From each run it takes:

  start-up   from starting the process to its first copy to the display (title and floor runs)
  CPU        the process's CPU time over --frames frames, as a share of one core
  on time    the share of those frame intervals within 1 ms of 1/60 s
  fps        frames a second over the same stretch

and reports medians over --runs rounds with the ratios to the floor. Build first:

    cmake --build build --target quillbrook frame_floor frame_clock
    /usr/bin/python3 bench/measure_frames.py [--runs 15] [--frames 600] [--build build]

The numbers mean most on a quiet machine: other work on the cores shows up in every one of them.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAME = 1000.0 / 60  # ms
ON_TIME = 1.0        # ms either side of FRAME
EDITOR_BUTTON = (480, 344)  # the title menu's map editor button
PARK = (300, 100)           # over no widget, on the title menu and in the editor
WARM_UP = 60                # frames let pass before a stretch is measured
TIMEOUT = 60.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

TARGETS = [  # (what, value, limit, higher is better)
    ("CPU, title / floor", "cpu_title_ratio", 1.5, False),
    ("CPU, editor / floor", "cpu_editor_ratio", 1.5, False),
    ("frame intervals on time, title", "on_time_title", 0.95, True),
    ("frame intervals on time, editor", "on_time_editor", 0.95, True),
    ("start-up, title / floor", "startup_ratio", 1.3, False),
]


class Display:
    """A private Xvfb on a display number it picks itself."""

    def __init__(self):
        reader, writer = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "640x480x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(writer,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(writer)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(reader, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(reader)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.env.pop("XAUTHORITY", None)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env, check=True)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def frames_in(log):
    try:
        with open(log) as f:
            return [int(line) for line in f.read().split("\n")[:-1]]
    except FileNotFoundError:
        return []


def wait_for_frames(proc, log, count):
    deadline = time.monotonic() + TIMEOUT
    while True:
        frames = frames_in(log)
        if len(frames) >= count:
            return frames
        if proc.poll() is not None:
            raise RuntimeError("%s ended with %d after %d frames" % (proc.args[0], proc.returncode, len(frames)))
        if time.monotonic() > deadline:
            raise RuntimeError("%s showed %d frames of %d in %.0f s" % (proc.args[0], len(frames), count, TIMEOUT))
        time.sleep(0.02)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime and stime, every thread


def run(display, command, cwd, log, frames, editor, shot=None):
    """One run: returns start-up ms, CPU share, on-time share and fps. shot: where to keep its last picture."""
    if os.path.exists(log):
        os.remove(log)
    display.xdotool("mousemove", *PARK)
    env = dict(display.env, LD_PRELOAD=CLOCK, QB_FRAME_LOG=log)
    started = time.monotonic_ns()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        first = wait_for_frames(proc, log, 1)[0]
        if editor:
            wait_for_frames(proc, log, WARM_UP)
            display.xdotool("mousemove", *EDITOR_BUTTON, "sleep", 0.2, "mousedown", 1, "sleep", 0.2, "mouseup", 1,
                            "sleep", 0.2, "mousemove", *PARK)
        base = len(wait_for_frames(proc, log, len(frames_in(log)) + WARM_UP))
        cpu_before, wall_before = cpu_seconds(proc.pid), time.monotonic()
        stamps = wait_for_frames(proc, log, base + frames + 1)[base - 1:base + frames]
        cpu_after, wall_after = cpu_seconds(proc.pid), time.monotonic()
        if shot:
            subprocess.run(["import", "-silent", "-window", "root", shot], env=display.env, check=True)
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    intervals = [(b - a) / 1e6 for a, b in zip(stamps, stamps[1:])]
    return {
        "startup": (first - started) / 1e6,
        "cpu": (cpu_after - cpu_before) / (wall_after - wall_before),
        "on_time": sum(abs(i - FRAME) <= ON_TIME for i in intervals) / len(intervals),
        "fps": 1000.0 * len(intervals) / sum(intervals),
    }


def main():
    global CLOCK
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=15, help="rounds of the three runs (default 15)")
    parser.add_argument("--frames", type=int, default=600, help="frames measured in each run (default 600)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (default build/)")
    parser.add_argument("--program", help="the program to measure (default quillbrook of the build folder)")
    parser.add_argument("--shots", help="a folder to keep the last picture of each kind of run in, to look at")
    args = parser.parse_args()
    program = args.program or os.path.join(args.build, "quillbrook")
    floor = os.path.join(args.build, "bench", "frame_floor")
    CLOCK = os.path.join(args.build, "bench", "libframe_clock.so")
    for path in (program, floor, CLOCK):
        if not os.path.exists(path):
            sys.exit("%s is missing: cmake --build %s --target quillbrook frame_floor frame_clock" % (path, args.build))

    tree = tempfile.mkdtemp(prefix="qb-measure-")
    os.symlink(os.path.join(ROOT, "system"), os.path.join(tree, "system"))
    os.makedirs(os.path.join(tree, "data"))
    with open(os.path.join(tree, "data", "settings.ini"), "w") as f:
        f.write("WindowedMode ON\nDebugMode OFF\nLanguage EN\n")
    log = os.path.join(tree, "frames.log")
    kinds = {
        "floor": ([floor, os.path.join("system", "images", "bg", "title_01.jpg")], False),
        "title": ([program], False),
        "editor": ([program], True),
    }
    results = {kind: [] for kind in kinds}
    display = Display()
    try:
        for round_number in range(args.runs):
            order = list(kinds)[round_number % 3:] + list(kinds)[:round_number % 3]
            for kind in order:
                command, editor = kinds[kind]
                shot = os.path.join(args.shots, kind + ".png") if args.shots else None
                result = run(display, command, tree, log, args.frames, editor, shot)
                results[kind].append(result)
                print("round %2d %-6s start-up %6.1f ms  CPU %5.1f%%  on time %5.1f%%  %4.1f fps"
                      % (round_number + 1, kind, result["startup"], 100 * result["cpu"], 100 * result["on_time"],
                         result["fps"]), flush=True)
    finally:
        display.stop()
        shutil.rmtree(tree, ignore_errors=True)

    def median(kind, key):
        return statistics.median(r[key] for r in results[kind])

    print("\nmedians of %d runs each, %d frames a run:" % (args.runs, args.frames))
    for kind in kinds:
        startup = "start-up %6.1f ms  " % median(kind, "startup") if kind != "editor" else " " * 20
        print("  %-6s %sCPU %5.1f%% of a core  on time %5.1f%%  %4.1f fps" % (
            kind, startup, 100 * median(kind, "cpu"), 100 * median(kind, "on_time"), median(kind, "fps")))
    values = {
        "cpu_title_ratio": median("title", "cpu") / median("floor", "cpu"),
        "cpu_editor_ratio": median("editor", "cpu") / median("floor", "cpu"),
        "on_time_title": median("title", "on_time"),
        "on_time_editor": median("editor", "on_time"),
        "startup_ratio": median("title", "startup") / median("floor", "startup"),
    }
    print("\ntargets:")
    missed = 0
    for what, key, limit, higher in TARGETS:
        met = values[key] >= limit if higher else values[key] <= limit
        missed += not met
        print("  %-34s %6.2f  (%s %.2f)  %s" % (what, values[key], ">=" if higher else "<=", limit,
                                               "met" if met else "MISSED"))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
