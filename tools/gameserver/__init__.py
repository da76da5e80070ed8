"""Local game server (standard library only); run server.py."""
