# The X server going away under the sanitizer build: no report, only the one line and status 1.
"""Run by the sanitizer build only, with the runs of test_lost_display.py; the line on
standard error must stand alone there, so any sanitizer report fails a run."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import test_lost_display as lost  # noqa: E402

# Fewer than in the plain build: each sanitized start takes longer, and a report shows at once.
RUNS_PER_MOMENT = 10


def test_sanitized_display_lost_during_play(ctx):
    lost.lose_the_display(ctx, "game", RUNS_PER_MOMENT)


def test_sanitized_display_lost_on_the_title(ctx):
    lost.lose_the_display(ctx, "title", RUNS_PER_MOMENT)


def test_sanitized_display_lost_during_a_fade(ctx):
    lost.lose_the_display(ctx, "fade", RUNS_PER_MOMENT)


if __name__ == "__main__":
    harness.main([test_sanitized_display_lost_during_play, test_sanitized_display_lost_on_the_title,
                  test_sanitized_display_lost_during_a_fade])
