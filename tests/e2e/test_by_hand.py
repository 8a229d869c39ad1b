"""test_by_hand.py -- an end-to-end test file run by hand as the README shows it, with the program's path
relative to where the user stands."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


class ByHandTest(unittest.TestCase):

    def test_relative_paths_count_from_where_the_user_stands(self):
        program = harness.program_path()
        fault = harness.fault_library()
        stand = os.path.dirname(os.path.dirname(program))  # so the program is build/quillbrook, or like it
        env = dict(os.environ, QB_PROGRAM=os.path.relpath(program, stand),
                   QB_FAULT_LIBRARY=os.path.relpath(fault, stand))
        test = "test_startup.StartupTest.test_escape_ends_the_program_on_release_with_status_0"
        fault_test = "test_fault.FatalStartTest.test_each_fatal_start_shows_its_message_and_status"
        result = subprocess.run([sys.executable, "-m", "unittest", "-v", test, fault_test], cwd=stand, env=dict(
            env, PYTHONPATH=os.path.dirname(os.path.abspath(__file__))), capture_output=True, text=True,
            timeout=20 * harness.TIMEOUT)
        self.assertEqual(result.returncode, 0, "%s, %s from %s:\n%s"
                         % (env["QB_PROGRAM"], env["QB_FAULT_LIBRARY"], stand, result.stderr))
        self.assertIn("Ran 2 tests", result.stderr)


if __name__ == "__main__":
    harness.main()
