"""Ends at once without printing a port, as a peer that failed to start."""
import sys

print("cannot listen", flush=True)
sys.exit(3)
