"""Names each test that ctest reports as skipped ("did not run (Skipped)") with the reason the test
gave, read from ctest's JUnit report: GoogleTest's message after "Skipped", or a script's last line.
usage: skipped_tests.py <junit.xml>
"""
import sys
import xml.etree.ElementTree as ET


def reason(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            said = []
            for text in lines[i + 1:]:
                if text.startswith("[  SKIPPED ]"):
                    break
                if text.strip():
                    said.append(text.strip())
            return "; ".join(said) or "no reason given"
    said = [line.strip() for line in lines if line.strip()]
    return said[-1] if said else "no reason given"


def main():
    try:
        cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
    except (OSError, ET.ParseError) as e:
        print(f"test: cannot read ctest's report of skipped tests: {e}", file=sys.stderr)
        return 1
    # A parameterised test's name ends with "  # GetParam() = <its parameter>", which it names already.
    skipped = [(case.get("name").split("  # GetParam() = ")[0], reason(case.findtext("system-out") or ""))
               for case in cases if case.find("skipped") is not None]
    if skipped:
        print(f"test: {len(skipped)} test{'s' if len(skipped) > 1 else ''} did not run here, and why:")
        for name, why in skipped:
            print(f"  {name}: {why}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
