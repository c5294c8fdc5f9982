"""Imported by echo_peer.py from the script's own folder."""


def shout(data):
    return data.upper()
